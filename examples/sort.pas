{ Reads up to ten integers and prints them in ascending order: a bubble sort }
{ on an array passed to a procedure, swapping elements through another. }
program sort(input, output);
var a: array [1..10] of integer;
var n, i: integer;

procedure swap(x, y: integer);
var t: integer;
begin
  t := x;
  x := y;
  y := t
end;

procedure bubble(v: array [1..10] of integer; count: integer);
var i, j: integer;
begin
  i := 1;
  while i < count do
  begin
    j := 1;
    while j <= count - i do
    begin
      if v[j] > v[j + 1] then
        swap(v[j], v[j + 1])
      else
      begin
      end;
      j := j + 1
    end;
    i := i + 1
  end
end;

begin
  read(n);
  i := 1;
  while i <= n do
  begin
    read(a[i]);
    i := i + 1
  end;
  bubble(a, n);
  i := 1;
  while i <= n do
  begin
    write(a[i]);
    i := i + 1
  end
end.
