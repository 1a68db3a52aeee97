{ a procedure without parameters, locals or statements: enter 0, and a listing that ends with the number 0 }
program p(input, output);
procedure nop;
begin
end;
begin
  nop
end.
