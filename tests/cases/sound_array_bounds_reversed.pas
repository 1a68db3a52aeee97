{ an array whose upper bound is below its lower bound }
program p(input, output);
var a: array [5..1] of integer;
begin
end.
