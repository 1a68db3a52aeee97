{ a procedure name used as the value of an assignment }
program p(input, output);
var x: integer;
procedure pr;
begin
end;
begin
  x := 1;
  x := pr
end.
