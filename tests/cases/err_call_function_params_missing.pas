{ a function with a parameter used as a value without arguments }
program p(input, output);
var r: real;
function g(x: real): real;
begin
  g := x
end;
begin
  r := g;
  r := 1
end.
