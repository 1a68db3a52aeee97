{ a global variable declared before a subprogram of its name becomes the subprogram }
program p(input, output);
var q: integer;
procedure q;
begin
end;
begin
  q
end.
