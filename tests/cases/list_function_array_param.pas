{ listing of a function with an array parameter whose body assigns 2.5 to its result }
program p(input, output);
var x: real;
function f(a: array [1..10] of integer): real;
begin
  f := 2.5
end;
begin
end.
