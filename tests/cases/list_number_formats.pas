{ how numbers are written: six significant digits in the listing, exponents below 1e-4 and from 1e6 }
program p(input, output);
var i: integer;
var x: real;
begin
  i := 1000000;
  i := 100000;
  i := 1234567;
  i := 123456;
  x := 0.00001;
  x := 0.5;
  x := 0.0001;
  x := 12.0;
  x := 1000000.0;
  x := 2.5e-3
end.
