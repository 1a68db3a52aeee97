{ Greatest common divisors by Euclid's algorithm, for pairs read from input. }
program euclid(input, output);
var count, a, b: integer;

{ Parameters are passed by address: gcd works on copies, so a and b keep their values. }
function gcd(x, y: integer): integer;
var u, v, r: integer;
begin
  u := x;
  v := y;
  while v <> 0 do
  begin
    r := u mod v;
    u := v;
    v := r
  end;
  gcd := u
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
