{ real array bounds are cut toward zero: [1.9..3.2] is [1..3] }
program p(input, output);
var a: array [1.9..3.2] of integer;
var b: integer;
begin
  a[2] := b
end.
