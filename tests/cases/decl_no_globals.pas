{ without global variables the temporaries of the main body start at address 0 }
program p(input, output);
begin
  write(1 + 2)
end.
