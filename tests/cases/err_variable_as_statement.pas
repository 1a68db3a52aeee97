{ a variable named as a whole statement: x has no code to call }
program p(input, output);
var y, x: integer;
begin
  y := 1;
  x
end.
