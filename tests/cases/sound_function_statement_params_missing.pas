{ a function with parameters named as a statement without arguments }
program p(input, output);
function f(a: integer): integer;
begin
  f := a
end;
begin
  f
end.
