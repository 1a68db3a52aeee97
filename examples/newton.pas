{ Square roots by Newton's method on reals: g := (g + x / g) / 2 from g = x, }
{ until g stops changing (or 100 steps). }
program newton(input, output);
var count: integer;
var a, r: real;

function root(x: real): real;
var g, prev: real;
var i: integer;
begin
  if x = 0.0 then
    root := 0.0
  else
  begin
    g := x;
    prev := 0.0;
    i := 0;
    while (i < 100) and (g <> prev) do
    begin
      prev := g;
      g := (g + x / g) / 2.0;
      i := i + 1
    end;
    root := g
  end
end;

begin
  read(count);
  while count > 0 do
  begin
    read(a);
    r := root(a);
    write(r);
    count := count - 1
  end
end.
