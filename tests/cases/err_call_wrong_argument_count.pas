{ a procedure of one parameter called once rightly, then with two arguments }
program p(input, output);
procedure q(a: integer);
begin
  write(a)
end;
begin
  q(5);
  q(1, 2)
end.
