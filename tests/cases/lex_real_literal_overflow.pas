{ a real literal too large for a double is infinity, one too small is 0 }
program p(input, output);
var x: real;
begin
  x := 1e400;
  x := 1e-400
end.
