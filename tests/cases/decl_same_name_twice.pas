{ a name declared twice in one group is one entry that takes the second cell }
program p(input, output);
var x, x: integer;
var y: real;
begin
  x := 5;
  y := x
end.
