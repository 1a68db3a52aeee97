{ Benchmark for checked runs: the loop of loop.pas with the sum kept }
{ below a million, so a checked run finds no overflow. }
program fits(input, output);
var i, j, s: integer;
begin
  s := 0;
  i := 0;
  while i < 3000 do
  begin
    j := 0;
    while j < 10000 do
    begin
      s := (s + i mod 7 * j) mod 1000000;
      j := j + 1
    end;
    i := i + 1
  end;
  write(s)
end.
