{ parameter groups separated by semicolons: offsets grow from the last parameter to the first }
program p(input, output);
var i: integer;
var x: real;
procedure sh(a, b: integer; c: real; d: integer);
begin
  c := b - d
end;
begin
  sh(i, i, x, i)
end.
