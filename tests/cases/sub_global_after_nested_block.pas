{ inside a procedure, a global named after a nested begin end is the global, not a new local }
program p(input, output);
var g: integer;
procedure r;
var l: integer;
begin
  begin
    l := 1
  end;
  g := l
end;
begin
  r
end.
