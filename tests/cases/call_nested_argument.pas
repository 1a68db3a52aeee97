{ a function call as an argument is complete before the outer call pushes anything }
program p(input, output);
var a, b: integer;
function inc(n: integer): integer;
begin
  inc := n + 1
end;
procedure show(u, w: integer);
begin
  write(u, w)
end;
begin
  show(inc(a), b)
end.
