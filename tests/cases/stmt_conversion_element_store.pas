{ assignments that convert integer to real and back, then a store through an element reference }
program conv(input, output);
var i: integer;
var x: real;
var v: array [0..4] of integer;
begin
  x := i; i := x; v[i] := i
end.
