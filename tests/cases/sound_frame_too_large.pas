{ locals of 2147483644 and 4 bytes: a frame of 2^31 bytes, one more than a frame size holds }
program p(input, output);
procedure q;
var a: array [1..536870911] of integer;
var i: integer;
begin
end;
begin
  q
end.
