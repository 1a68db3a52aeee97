{ a procedure with a parameter called without arguments; the report names the line of the token after it }
program p(input, output);
var i: integer;
procedure pr(k: integer);
begin
end;
begin
  i := 1;
  pr
end.
