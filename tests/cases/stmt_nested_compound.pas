{ compound statements nested three deep, with statements after each inner end }
program p(input, output);
var x, y: integer;
begin
  begin
    begin
      x := 1
    end;
    y := 2
  end;
  x := y;
  begin end
end.
