{ a while loop whose body holds an if statement; labels and temporaries in creation order }
program p(input, output);
var i, s: integer;
begin
  i := 1; s := 0;
  while i <= 10 do
  begin
    if i mod 2 = 0 then s := s + i else s := s - 1;
    i := i + 1
  end
end.
