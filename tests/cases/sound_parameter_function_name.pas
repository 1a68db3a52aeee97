{ a function parameter with the function's own name }
program p(input, output);
function f(f: integer): integer;
begin
end;
begin
end.
