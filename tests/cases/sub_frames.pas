{ a function and a procedure with parameters, locals and a temporary; their frames and listings }
program frames(input, output);
var g: integer;
function f(a: integer; b: real): real;
var t: integer;
begin
  t := a;
  f := b
end;
procedure p(v: array [1..3] of integer);
var w: real;
begin
  w := 0
end;
begin
end.
