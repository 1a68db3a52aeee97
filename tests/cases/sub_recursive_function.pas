{ a recursive function: inside fact, fact alone is the result slot and fact(n - 1) calls the function }
program p(input, output);
var r: integer;
function fact(n: integer): integer;
begin
  if n <= 1 then fact := 1 else fact := n * fact(n - 1)
end;
begin
  r := fact(5)
end.
