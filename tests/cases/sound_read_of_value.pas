{ read of a number: the reads before it are emitted, then it is refused }
program p(input, output);
var x: integer;
begin
  read(x, 5)
end.
