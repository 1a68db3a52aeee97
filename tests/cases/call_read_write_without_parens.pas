{ read and write without parentheses are plain calls; read is entry 0 and shows nothing in the comment }
program p(input, output);
begin
  read;
  write
end.
