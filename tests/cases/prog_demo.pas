{ two integer globals and a real array; the main body adds 1 to y and stores it in x }
program demo(input, output);
var x, y: integer;
var a: array [1..10] of real;
begin
  x := y + 1
end.
