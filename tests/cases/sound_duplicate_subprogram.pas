{ a subprogram declared a second time }
program p(input, output);
procedure q;
begin
end;
procedure q;
begin
end;
begin
end.
