{ an array passed to a scalar parameter }
program p(input, output);
var a: array [1..2] of integer;
procedure q(x: integer);
begin
end;
begin
  q(a)
end.
