{ only the lower-case read is built in: Read is an undeclared name }
program p(input, output);
var x: integer;
begin
  read(x);
  Read(x)
end.
