{ real constants in instructions keep every digit they need; the listing shows six }
program p(input, output);
var x: real;
begin
  x := 1234567.0;
  x := 0.1234567;
  x := 2.5;
  x := 0.1
end.
