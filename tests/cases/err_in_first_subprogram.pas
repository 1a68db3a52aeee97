{ an error inside the first procedure: only the jump line has been written }
program p(input, output);
var g: integer;
procedure one(a: integer);
begin
  g := a;
  one
end;
begin
end.
