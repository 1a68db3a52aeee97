{ Benchmark for minipas-vm: 30 million passes through a small loop body. }
program loop(input, output);
var i, j, s: integer;
begin
  s := 0;
  i := 0;
  while i < 3000 do
  begin
    j := 0;
    while j < 10000 do
    begin
      s := s + i mod 7 * j;
      j := j + 1
    end;
    i := i + 1
  end;
  write(s)
end.
