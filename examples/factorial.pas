{ Factorials 0! to n! by a recursive function. }
program factorial(input, output);
var n, i: integer;

function fact(k: integer): integer;
begin
  if k <= 1 then
    fact := 1
  else
    fact := k * fact(k - 1)
end;

begin
  read(n);
  i := 0;
  while i <= n do
  begin
    write(fact(i));
    i := i + 1
  end
end.
