{ a statement x + 1: x is first compiled as a call without arguments, then the sign is rejected }
program p(input, output);
var y, x: integer;
begin
  y := 1;
  x + 1
end.
