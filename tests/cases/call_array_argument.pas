{ an array passed on: a global array to a procedure, and that procedure's array parameter to a function }
program p(input, output);
var v: array [0..1] of real;
var t: real;
function first(w: array [0..1] of real): real;
begin
  first := w[0]
end;
procedure pass(u: array [0..1] of real);
begin
  t := first(u)
end;
begin
  pass(v)
end.
