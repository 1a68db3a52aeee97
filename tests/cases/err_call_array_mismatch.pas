{ an array of other bounds passed to an array parameter; the argument before it is already pushed }
program p(input, output);
var a: array [1..4] of integer;
var b: array [0..3] of integer;
procedure take(k: integer; w: array [1..4] of integer);
begin
end;
begin
  take(1, a);
  take(2, b)
end.
