{ a comment that runs past the end of its line stops the scanner }
program p(input, output);
var x: integer;
begin
  x := 1;
  x := 2 { this comment
  ends on the next line }
end.
