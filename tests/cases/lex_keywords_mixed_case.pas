{ keywords written in any mix of upper and lower case }
PROGRAM p(input, output);
VAR x: INTEGER;
Var y: Real;
BEGIN
  x := 1;
  If x <> 1 THEN y := 2.5 ElSe y := x;
  WHILE x < 3 Do x := x + 1
END.
