{ the final full stop is missing: the program is translated, then end of input is rejected }
program p(input, output);
var x: integer;
begin
  x := 1
end
