{ The primes up to n (at most 100) by the sieve of Eratosthenes, then their number. }
program sieve(input, output);
var flags: array [2..100] of integer;
var n, i, j, count: integer;
begin
  read(n);
  i := 2;
  while i <= n do
  begin
    flags[i] := 1;
    i := i + 1
  end;
  i := 2;
  while i * i <= n do
  begin
    if flags[i] = 1 then
    begin
      j := i * i;
      while j <= n do
      begin
        flags[j] := 0;
        j := j + i
      end
    end
    else
    begin
    end;
    i := i + 1
  end;
  count := 0;
  i := 2;
  while i <= n do
  begin
    if flags[i] = 1 then
    begin
      write(i);
      count := count + 1
    end
    else
    begin
    end;
    i := i + 1
  end;
  write(count)
end.
