{ variables named like generated labels keep their meaning }
program p(input, output);
var lab1, lab2: integer;
begin
  if lab1 then lab1 := 1 else lab2 := 2
end.
