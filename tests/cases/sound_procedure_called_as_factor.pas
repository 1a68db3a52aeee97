{ a procedure called with arguments inside an expression }
program p(input, output);
var x: integer;
procedure q(a: integer);
begin
end;
begin
  x := q(x)
end.
