{ a procedure name used as the condition of an if statement }
program p(input, output);
var x: integer;
procedure pr;
begin
end;
begin
  if pr
  then x := 1 else x := 2
end.
