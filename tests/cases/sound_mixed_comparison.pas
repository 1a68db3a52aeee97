{ operands of different types are compared as reals; two integers as before }
program p(input, output);
var i: integer; var x: real;
begin
  i := x < 1;
  i := i < x;
  i := i < 2
end.
