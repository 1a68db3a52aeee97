{ a variable called with an argument as if it were a function }
program p(input, output);
var x, y: integer;
begin
  y := 2;
  x := y(1)
end.
