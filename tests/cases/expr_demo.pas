{ unary minus, mixed arithmetic, a real array element, a comparison and not of a real }
program demo(input, output);
var i, k: integer;
var x: real;
var v: array [1..10] of real;
begin
  x := -x;
  k := i + x * 2;
  x := v[i];
  k := i < k;
  k := not x
end.
