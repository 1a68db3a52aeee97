// The program the module's benchmarks run: about 2.6 million steps,
// fib(24) in a loop of three, the recursion deep at any step.
module.exports = `program b(input, output);
var i, r: integer;

function fib(k: integer): integer;
begin
  if k < 2 then fib := k else fib := fib(k - 1) + fib(k - 2) end;

begin
  i := 0;
  while i < 3 do
  begin
    r := fib(24);
    write(r);
    i := i + 1
  end
end.
`;
