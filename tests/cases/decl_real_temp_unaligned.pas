{ real temporaries placed right after a 4-byte global, at addresses 4 and 12 }
program p(input, output);
var i: integer;
begin
  write(i * 0.5)
end.
