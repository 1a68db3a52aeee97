{ indexing a scalar is rejected }
program p(input, output);
var x, y: integer;
begin
  x := y[1]
end.
