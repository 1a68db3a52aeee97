{ a brace inside a comment does not nest: the first closing brace ends the comment }
program p(input, output);
var c: integer;
begin
  c := 1 { a { b } c }
end.
