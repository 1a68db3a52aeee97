{ two arrays that fit alone but not together }
program p(input, output);
var a: array [1..300000000] of integer;
var b: array [1..300000000] of integer;
begin
end.
