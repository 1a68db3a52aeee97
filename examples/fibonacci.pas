{ The first n Fibonacci numbers, each by the doubly recursive definition. }
program fibonacci(input, output);
var n, i: integer;

function fib(k: integer): integer;
begin
  if k < 2 then
    fib := k
  else
    fib := fib(k - 1) + fib(k - 2)
end;

begin
  read(n);
  i := 0;
  while i < n do
  begin
    write(fib(i));
    i := i + 1
  end
end.
