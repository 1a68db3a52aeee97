{ a subprogram spelt like a generated label }
program p(input, output);
procedure lab2;
begin
end;
begin
end.
