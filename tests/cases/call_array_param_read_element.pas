{ read into an array element, an array argument, and a function without parameters in a sum }
program sums(input, output);
var v: array [1..3] of integer;
var s: integer;
function sum(w: array [1..3] of integer): integer;
begin
  sum := 0
end;
function seed: integer;
begin
  seed := 7
end;
begin
  read(v[2]);
  s := sum(v) + seed
end.
