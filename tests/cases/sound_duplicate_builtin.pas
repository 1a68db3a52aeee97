{ read and write cannot be declared again }
program p(input, output);
function read: integer;
begin
end;
begin
end.
