{ listing after a main body that assigns the number 1 to the integer x }
program p(input, output);
var x: integer;
begin
  x := 1
end.
