{ Greatest common divisors by Euclid's algorithm, for pairs read from input. }
program euclid(input, output);
var count, a, b: integer;

{ Parameters are passed by address: this changes the caller's x and y. }
function gcd(x, y: integer): integer;
var r: integer;
begin
  while y <> 0 do
  begin
    r := x mod y;
    x := y;
    y := r
  end;
  gcd := x
end;

begin
  read(count);
  while count > 0 do
  begin
    read(a, b);
    write(gcd(a, b));
    count := count - 1
  end
end.
