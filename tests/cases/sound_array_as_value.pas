{ a whole array used as one value is rejected; its elements are fine }
program p(input, output);
var x: integer;
var a: array [1..3] of integer;
begin
  x := a[1];
  x := a
end.
