{ a complete program followed by a second full stop: everything is written, then the stop is rejected }
program p(input, output);
var x: integer;
begin
  x := 1
end.
.
