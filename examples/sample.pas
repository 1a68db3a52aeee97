{ One program with every construct of the language. }
program sample(input, output);
var n, i, total: integer;
var lo, hi: integer;
var x, y: real;
var nums: array [1..5] of integer;
var vals: array [0..2] of real;

{ base to the power e, recursively }
function power(base: real; e: integer): real;
var p: real;
begin
  if e = 0 then
    p := 1.0
  else
    p := base * power(base, e - 1);
  power := p
end;

{ smallest and largest of the first count elements, into lo and hi }
procedure stats(a: array [1..5] of integer; count, lo, hi: integer);
var k, m: integer;
begin
  lo := a[1];
  hi := a[1];
  k := 2;
  while k <= count do
  begin
    m := a[k];
    if m < lo then lo := m else begin end;
    if m > hi then hi := m else begin end;
    k := k + 1
  end
end;

function iseven(k: integer): integer;
begin
  iseven := k mod 2 = 0
end;

begin
  read(n);
  i := 1;
  total := 0;
  while i <= n do
  begin
    read(nums[i]);
    total := total + nums[i];
    i := i + 1
  end;
  write(total);
  stats(nums, n, lo, hi);
  write(lo, hi);
  read(x);
  y := power(x, 3);
  write(y);
  write(-y + x / 2.0 * 3.0 - x);
  write(total div 3, total mod 3, total / 4);
  write(x / 4);
  vals[0] := x;
  vals[1] := -x;
  vals[2] := vals[0] * vals[1];
  write(vals[2]);
  if (total > 10) and not (x = 0.0) then write(1) else write(0);
  if (lo >= 0) or (hi <> 0) then write(1) else write(0);
  if (x <= 1.5) and (lo < hi) then
  begin
    write(2)
  end
  else
    write(3);
  write(iseven(total), iseven(hi));
  write(not 0, not 5, 3 and 0, 0 or 2)
end.
