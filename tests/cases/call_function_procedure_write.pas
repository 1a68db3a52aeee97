{ a function call with a variable and a literal, a procedure call with a converted argument, write }
program p(input, output);
var a: integer;
var x: real;
function f(n: integer; y: real): real;
begin
  f := y
end;
procedure q(z: integer);
begin
  z := 0
end;
begin
  x := f(a, 2);
  q(x);
  write(a, x)
end.
