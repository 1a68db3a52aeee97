{ a function named as a statement is called with a result temporary }
program p(input, output);
var x: integer;
function f(a: integer): integer;
begin
  f := a
end;
function g: real;
begin
  g := 1.5
end;
begin
  f(x);
  g
end.
