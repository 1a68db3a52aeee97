{ a function without parameters has only its result slot at BP+8 }
program p(input, output);
var r: real;
function half: real;
var k: integer;
begin
  k := 1;
  half := k / 2
end;
begin
  r := half
end.
