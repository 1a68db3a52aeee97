{ after a nested begin end names are still looked up: a misspelt name is undeclared }
program p(input, output);
var count: integer;
begin
  begin
    count := 1
  end;
  cuont := 2
end.
