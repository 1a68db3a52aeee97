{ an array argument whose upper bound alone differs from the parameter's }
program p(input, output);
var b: array [1..5] of integer;
procedure take(w: array [1..4] of integer);
begin
end;
begin
  take(b)
end.
