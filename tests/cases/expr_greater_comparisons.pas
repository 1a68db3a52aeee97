{ > and >= jump with jg and jge }
program p(input, output);
var i, k: integer;
begin
  k := i > k;
  k := i >= k
end.
