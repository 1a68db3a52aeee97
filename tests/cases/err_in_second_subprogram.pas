{ an error inside the second procedure: its buffered lines are lost, the first procedure and its listing stay }
program p(input, output);
var g: integer;
procedure one;
begin
  g := 1
end;
procedure two;
begin
  g := 2;
  h := 3
end;
begin
end.
