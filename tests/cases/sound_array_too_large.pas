{ an array of more bytes than a 32-bit size holds }
program p(input, output);
var a: array [1..1000000000] of real;
begin
end.
