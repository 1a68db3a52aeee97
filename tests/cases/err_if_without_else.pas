{ an if statement without else: the jump over the else branch is emitted before the semicolon is rejected }
program p(input, output);
var x: integer;
begin
  if x = 1 then x := 2;
  x := 3
end.
