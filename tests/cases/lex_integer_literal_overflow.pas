{ integer literals beyond 32 bits keep their low 32 bits; 20 digits saturate and give -1 }
program p(input, output);
var i: integer;
begin
  i := 2147483647;
  i := 2147483648;
  i := 4294967297;
  i := 12345678901234567890
end.
