{ Integer and real values mixed in calls: arguments converted to the }
{ parameter's type, results converted on assignment. }
program mixed(input, output);
var n: integer;
var total, avg: real;

function average(sum: real; count: integer): real;
begin
  average := sum / count
end;

{ x is passed by address: a real variable given here is scaled in place. }
procedure scale(x: real; factor: integer);
begin
  x := x * factor
end;

function half(k: integer): integer;
begin
  half := k div 2
end;

begin
  read(n);
  total := 0.5;
  scale(total, n);
  write(total);
  avg := average(total, 2);
  write(avg);
  write(average(n, n));
  write(half(n) * 1.5);
  n := total * 2;
  write(n);
  write(n / 2);
  write(n / 2.0);
  { n is converted to a real copy, so scaling the copy leaves n alone }
  scale(n, 3);
  write(n)
end.
