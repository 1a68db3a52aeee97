{ a statement x + 1: x is a variable, which has no code to call }
program p(input, output);
var y, x: integer;
begin
  y := 1;
  x + 1
end.
