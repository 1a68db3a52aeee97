{ literals of both types passed to integer and real parameters are copied in the parameter's type }
program p(input, output);
procedure two(k: integer; y: real);
begin
end;
begin
  two(2.5, 3);
  two(7, 1.5)
end.
