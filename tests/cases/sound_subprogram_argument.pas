{ a procedure named as an argument of another call has no value to pass }
program p(input, output);
procedure q(a: real);
begin
end;
procedure r;
begin
end;
begin
  q(r)
end.
