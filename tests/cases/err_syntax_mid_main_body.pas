{ a syntax error in the middle of the main body keeps the lines emitted before it }
program p(input, output);
var x, y: integer;
begin
  x := 1;
  y := x * 2;
  y := x +;
  x := 3
end.
