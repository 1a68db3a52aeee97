{ a statement x + 1: x is compiled as a call, then '+' is refused }
program p(input, output);
var y, x: integer;
begin
  y := 1;
  x + 1
end.
