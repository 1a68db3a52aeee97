{ only the lower-case write is built in: WRITE is an undeclared name }
program p(input, output);
var x: integer;
begin
  write(x);
  WRITE(x)
end.
