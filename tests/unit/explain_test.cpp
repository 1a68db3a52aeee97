// The explanations after a compile error and the warnings after a good
// compile: each student mistake and each habit of ordinary Pascal as a small
// program, with the compiler's own line and every line of the explanation.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "compiler/compile.h"
#include "explain/expected.h"
#include "explain/explain.h"
#include "parser/lalr.h"
#include "parser/tokens.h"

namespace {

const std::string head = "program p(input, output);\n";

struct explained {
    // Becomes the last part of the test's name, so it must be unique in the table and use only
    // letters, digits and underscores, as GoogleTest requires.
    const char* name;
    // Starts right after the newline that ends head and brings its own newlines. The last one
    // matters for errors at the end of the file: in end_of_file the text stops after 'write(1)'
    // and a newline, so the end is found at 4:1, on an empty line.
    std::string body;    // the program after its header line
    // Has no newline at its end, unlike the explanation. The two rows with an unclosed comment
    // hold the scanner's message, which names no line, so the place in their explanation has to be
    // found in the source.
    std::string report;  // the compiler's own line, as minipas prints it
    // Compared as a whole, blanks included. A place is file:line:column, both counted from 1, and
    // a quoted line starts after a gutter of eight characters. A mark at column 5 therefore has
    // four blanks between the gutter and the '^'. Under a longer word the mark goes on with '~' to
    // the word's length, as '^~~~' under 'sqrt'.
    std::string lines;   // the explanation that follows it
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// explained. With it a failing row is shown by its name; without it GoogleTest would fall back to
// dumping the bytes of the struct.
void PrintTo(const explained& e, std::ostream* os) { *os << e.name; }

// Rows that look alike are worth comparing before a hint is changed. habit_if_without_else and
// habit_semicolon_before_else both stop at the ';' in 4:25 with 'else' expected, and the 'else'
// after that ';' is what sets them apart. habit_var_parameter and var_repeated both find 'var'
// where a name was expected, once after '(' and once after another 'var'. A hint that matches too
// widely would break its neighbour's row, not its own.
std::vector<explained> cases() {
    return {
        {"missing_do", "var i: integer;\nbegin\n  while i < 3\n    i := i + 1\nend.\n",
         "Error:syntax error in line 5",
         "t.pas:5:5: error: found 'i' where 'do' was expected\n"
         "    4 |   while i < 3\n"
         "    5 |     i := i + 1\n"
         "      |     ^\n"
         "  hint: a while condition ends with 'do'\n"},
        {"missing_then", "var i: integer;\nbegin\n  if i < 3\n    i := 1 else i := 2\nend.\n",
         "Error:syntax error in line 5",
         "t.pas:5:5: error: found 'i' where 'then' was expected\n"
         "    4 |   if i < 3\n"
         "    5 |     i := 1 else i := 2\n"
         "      |     ^\n"
         "  hint: an if condition ends with 'then'\n"},
        // x is compiled as a call before '=' is refused.
        {"equals_for_assignment", "var x: integer;\nbegin\n  x = 5;\n  write(x)\nend.\n",
         "Error:syntax error in line 4",
         "t.pas:4:5: error: found '=' where '(', ';', '[', 'end' or ':=' was expected\n"
         "    3 | begin\n"
         "    4 |   x = 5;\n"
         "      |     ^\n"
         "  hint: an assignment is written ':=' ('=' compares)\n"},
        {"bang_equals", "var x: integer;\nbegin\n  if x != 5 then write(x) else write(0)\nend.\n",
         "Error:syntax error in line 4",
         "t.pas:4:8: error: found '!' where 'then' was expected\n"
         "    3 | begin\n"
         "    4 |   if x != 5 then write(x) else write(0)\n"
         "      |        ^\n"
         "  hint: 'not equal' is written '<>'\n"},
        {"plus_equals", "var x: integer;\nbegin\n  x += 1\nend.\n",
         "Error:syntax error in line 4",
         "t.pas:4:5: error: found '+' where '(', ';', '[', 'end' or ':=' was expected\n"
         "    3 | begin\n"
         "    4 |   x += 1\n"
         "      |     ^\n"
         "  hint: there is no '+=': write 'x := x + y'\n"},
        {"power", "var x: integer;\nbegin\n  x := 2 ** 3\nend.\n",
         "Error:syntax error in line 4",
         "t.pas:4:11: error: found '*' where a name, '(', a number or 'not' was expected\n"
         "    3 | begin\n"
         "    4 |   x := 2 ** 3\n"
         "      |           ^\n"
         "  hint: there is no power operator '**': multiply, x * x, or use a loop\n"},
        {"initialised_declaration", "var x: integer = 0;\nbegin\n  write(x)\nend.\n",
         "Error:syntax error in line 2",
         "t.pas:2:16: error: found '=' where ';' was expected\n"
         "    1 | program p(input, output);\n"
         "    2 | var x: integer = 0;\n"
         "      |                ^\n"
         "  hint: a declaration gives no starting value: assign it at the start of the body\n"},
        {"initialised_real_declaration", "var y: real = 1.5;\nbegin\n  write(y)\nend.\n",
         "Error:syntax error in line 2",
         "t.pas:2:13: error: found '=' where ';' was expected\n"
         "    1 | program p(input, output);\n"
         "    2 | var y: real = 1.5;\n"
         "      |             ^\n"
         "  hint: a declaration gives no starting value: assign it at the start of the body\n"},
        // The line before holds only blanks: it is not shown.
        {"power_after_a_blank_line", "var x: integer;\nbegin\n  \t\n  x := 2 ** 3\nend.\n",
         "Error:syntax error in line 5",
         "t.pas:5:11: error: found '*' where a name, '(', a number or 'not' was expected\n"
         "    5 |   x := 2 ** 3\n"
         "      |           ^\n"
         "  hint: there is no power operator '**': multiply, x * x, or use a loop\n"},
        {"two_dimensions", "var t: array [1..3, 1..3] of integer;\nbegin\n  write(1)\nend.\n",
         "Error:syntax error in line 2",
         "t.pas:2:19: error: found ',' where ']' was expected\n"
         "    1 | program p(input, output);\n"
         "    2 | var t: array [1..3, 1..3] of integer;\n"
         "      |                   ^\n"
         "  hint: an array has one index: keep a table in one array, at row * width + column\n"},
        {"empty_parentheses",
         "var x: integer;\nfunction seven: integer;\nbegin\n  seven := 7\nend;\nbegin\n  x := seven();\n  write(x)\nend.\n",
         "Error:syntax error in line 8",
         "t.pas:8:14: error: found ')' where a name, '(', a number, '+' or '-' or 'not' was expected\n"
         "    7 | begin\n"
         "    8 |   x := seven();\n"
         "      |              ^\n"
         "  hint: a subprogram without parameters is called by its name alone: 'seven', not 'seven()'\n"},
        {"write_with_empty_parentheses", "begin\n  write()\nend.\n", "Error:syntax error in line 3",
         "t.pas:3:9: error: found ')' where a name, '(', a number, '+' or '-' or 'not' was expected\n"
         "    2 | begin\n"
         "    3 |   write()\n"
         "      |         ^\n"
         "  hint: write needs the values to write in parentheses: write(x)\n"},
        {"missing_semicolon", "var x: integer;\nbegin\n  x := 1\n  write(x)\nend.\n",
         "Error:syntax error in line 5",
         "t.pas:4:9: error: missing ';' at the end of line 4\n"
         "    4 |   x := 1\n"
         "      |         ^\n"
         "  hint: ';' separates one statement or declaration from the next\n"},
        {"missing_end", "var x: integer;\nbegin\n  if x > 0 then\n  begin\n    write(1)\n  else write(0)\nend.\n",
         "Error:syntax error in line 7",
         "t.pas:6:13: error: missing 'end' at the end of line 6\n"
         "    6 |     write(1)\n"
         "      |             ^\n"
         "  hint: every 'begin' needs its 'end'\n"
         "t.pas:5:3: note: this 'begin' has no 'end'\n"
         "    5 |   begin\n"
         "      |   ^~~~~\n"},
        {"comment_past_its_line", "var x: integer;\nbegin\n  x := 1; { set x\n  to one }\n  write(x)\nend.\n",
         "flex scanner jammed",
         "t.pas:4:11: error: comment opened at line 4, column 11 does not close on its line\n"
         "    4 |   x := 1; { set x\n"
         "      |           ^\n"
         "  hint: a comment is { ... } on one line: close it, and open another on the next\n"},
        {"comment_open_on_last_line", "begin\nend. {\n", "flex scanner jammed",
         "t.pas:3:6: error: comment opened at line 3, column 6 does not close on its line\n"
         "    3 | end. {\n"
         "      |      ^\n"
         "  hint: a comment is { ... } on one line: close it, and open another on the next\n"},
        {"sqrt", "var x: integer;\nbegin\n  x := sqrt(4)\nend.\n", "Error:Undeclared variable sqrt in line 4",
         "t.pas:4:8: error: this language has no sqrt\n"
         "    4 |   x := sqrt(4)\n"
         "      |        ^~~~\n"
         "  hint: write it as a function, or compare squares: d * d <= n\n"},
        {"abs", "var x: integer;\nbegin\n  x := abs(x)\nend.\n", "Error:Undeclared variable abs in line 4",
         "t.pas:4:8: error: this language has no abs\n"
         "    4 |   x := abs(x)\n"
         "      |        ^~~\n"
         "  hint: use an if: if x < 0 then y := -x else y := x\n"},
        {"writeln", "begin\n  writeln(1)\nend.\n", "Error:Undeclared variable writeln in line 3",
         "t.pas:3:3: error: this language has no writeln\n"
         "    3 |   writeln(1)\n"
         "      |   ^~~~~~~\n"
         "  hint: use write: it ends every value with a new line\n"},
        {"readln", "var x: integer;\nbegin\n  readln(x)\nend.\n", "Error:Undeclared variable readln in line 4",
         "t.pas:4:3: error: this language has no readln\n"
         "    4 |   readln(x)\n"
         "      |   ^~~~~~\n"
         "  hint: use read: it takes numbers separated by blanks or lines\n"},
        {"eof", "var x: integer;\nbegin\n  while eof = 0 do read(x)\nend.\n", "Error:Undeclared variable eof in line 4",
         "t.pas:4:9: error: this language has no eof\n"
         "    4 |   while eof = 0 do read(x)\n"
         "      |         ^~~\n"
         "  hint: read a count first, then that many numbers\n"},
        {"true", "var done: integer;\nbegin\n  done := true\nend.\n", "Error:Undeclared variable true in line 4",
         "t.pas:4:11: error: this language has no true\n"
         "    4 |   done := true\n"
         "      |           ^~~~\n"
         "  hint: use an integer, with 1 for true and 0 for false\n"},
        {"halt", "begin\n  halt\nend.\n", "Error:Undeclared variable halt in line 3",
         "t.pas:3:3: error: this language has no halt\n"
         "    3 |   halt\n"
         "      |   ^~~~\n"
         "  hint: let the program reach its last 'end.', with the rest under an if\n"},
        {"misspelt_name", "var total: integer;\nbegin\n  total := 1;\n  write(totl)\nend.\n",
         "Error:Undeclared variable totl in line 5",
         "t.pas:5:9: error: 'totl' is not declared\n"
         "    5 |   write(totl)\n"
         "      |         ^~~~\n"
         "  hint: did you mean 'total'?\n"},
        // Close enough is one edit in a name of up to four letters, two in
        // a longer one: each side of both limits.
        {"short_name_one_edit", "var count: integer;\nbegin\n  write(cont)\nend.\n",
         "Error:Undeclared variable cont in line 4",
         "t.pas:4:9: error: 'cont' is not declared\n"
         "    4 |   write(cont)\n"
         "      |         ^~~~\n"
         "  hint: did you mean 'count'?\n"},
        {"short_name_two_edits", "var count: integer;\nbegin\n  write(cnut)\nend.\n",
         "Error:Undeclared variable cnut in line 4",
         "t.pas:4:9: error: 'cnut' is not declared\n"
         "    4 |   write(cnut)\n"
         "      |         ^~~~\n"},
        {"long_name_two_edits", "var count: integer;\nbegin\n  write(cuont)\nend.\n",
         "Error:Undeclared variable cuont in line 4",
         "t.pas:4:9: error: 'cuont' is not declared\n"
         "    4 |   write(cuont)\n"
         "      |         ^~~~~\n"
         "  hint: did you mean 'count'?\n"},
        {"long_name_three_edits", "var count: integer;\nbegin\n  write(cuonx)\nend.\n",
         "Error:Undeclared variable cuonx in line 4",
         "t.pas:4:9: error: 'cuonx' is not declared\n"
         "    4 |   write(cuonx)\n"
         "      |         ^~~~~\n"},
        {"far_from_any_name", "var total: integer;\nbegin\n  write(count)\nend.\n",
         "Error:Undeclared variable count in line 4",
         "t.pas:4:9: error: 'count' is not declared\n"
         "    4 |   write(count)\n"
         "      |         ^~~~~\n"},
        // The habits of the guide's table, in its order.
        {"habit_var_once", "var x: integer;\n    y: real;\nbegin\n  x := 2\nend.\n", "Error:syntax error in line 3",
         "t.pas:3:5: error: found 'y' where 'var', 'function', 'procedure' or 'begin' was expected\n"
         "    2 | var x: integer;\n"
         "    3 |     y: real;\n"
         "      |     ^\n"
         "  hint: write 'var' before every group: 'var y: ...;'\n"},
        {"habit_semicolon_before_end", "var x: integer;\nbegin\n  x := 1;\nend.\n", "Error:syntax error in line 5",
         "t.pas:5:1: error: found 'end' where a name, 'begin', 'if' or 'while' was expected\n"
         "    4 |   x := 1;\n"
         "    5 | end.\n"
         "      | ^~~\n"
         "  hint: ';' separates statements: none after the last one, before 'end'\n"},
        {"habit_and_without_parentheses", "var x: integer;\nbegin\n  if x > 0 and x < 10 then write(1) else write(0)\nend.\n",
         "Error:syntax error in line 4",
         "t.pas:4:18: error: found '<' where 'then' was expected\n"
         "    3 | begin\n"
         "    4 |   if x > 0 and x < 10 then write(1) else write(0)\n"
         "      |                  ^\n"
         "  hint: 'and' and 'or' bind before comparisons: write (x > 0) and (x < 10)\n"},
        {"habit_paren_star_comment", "var x: integer;\nbegin\n  (* start at one *)\n  x := 1\nend.\n",
         "Error:syntax error in line 4",
         "t.pas:4:3: error: found '(' where a name, 'begin', 'end', 'if' or 'while' was expected\n"
         "    3 | begin\n"
         "    4 |   (* start at one *)\n"
         "      |   ^\n"
         "  hint: comments are written { ... }, on one line\n"},
        {"habit_slash_comment", "var x: integer; // the count\nbegin\n  x := 1\nend.\n", "Error:syntax error in line 2",
         "t.pas:2:17: error: found '/' where 'var', 'function', 'procedure' or 'begin' was expected\n"
         "    1 | program p(input, output);\n"
         "    2 | var x: integer; // the count\n"
         "      |                 ^\n"
         "  hint: there are no '//' comments: write { ... }\n"},
        {"habit_if_without_else", "var x: integer;\nbegin\n  if x > 0 then write(x);\n  write(1)\nend.\n",
         "Error:syntax error in line 4",
         "t.pas:4:25: error: found ';' where 'else' was expected\n"
         "    3 | begin\n"
         "    4 |   if x > 0 then write(x);\n"
         "      |                         ^\n"
         "  hint: every 'if' has an 'else': write 'else begin end' when there is nothing to do\n"},
        {"habit_semicolon_before_else", "var x: integer;\nbegin\n  if x > 0 then write(1); else write(0)\nend.\n",
         "Error:syntax error in line 4",
         "t.pas:4:25: error: found ';' where 'else' was expected\n"
         "    3 | begin\n"
         "    4 |   if x > 0 then write(1); else write(0)\n"
         "      |                         ^\n"
         "  hint: no ';' before 'else': it ends the 'if' statement\n"},
        {"habit_string", "var x: integer;\nbegin\n  write('x = ', x)\nend.\n", "Error:syntax error in line 4",
         "t.pas:4:9: error: found ''' where a name, '(', a number, '+' or '-' or 'not' was expected\n"
         "    3 | begin\n"
         "    4 |   write('x = ', x)\n"
         "      |         ^\n"
         "  hint: there are no strings: write prints numbers only\n"},
        {"habit_capitals", "var x: integer;\nbegin\n  Write(x)\nend.\n", "Error:Undeclared variable Write in line 4",
         "t.pas:4:3: error: 'Write' is not declared\n"
         "    4 |   Write(x)\n"
         "      |   ^~~~~\n"
         "  hint: did you mean 'write'? names are case-sensitive\n"},
        {"habit_for", "var i: integer;\nbegin\n  for i := 1 to 3 do write(i)\nend.\n", "Error:Undeclared variable for in line 4",
         "t.pas:4:3: error: this language has no for\n"
         "    4 |   for i := 1 to 3 do write(i)\n"
         "      |   ^~~\n"
         "  hint: use a 'while' loop with a counter\n"},
        {"repeat", "var i: integer;\nbegin\n  repeat\n    i := i + 1\n  until i > 3\nend.\n",
         "Error:Undeclared variable repeat in line 4",
         "t.pas:4:3: error: this language has no repeat\n"
         "    4 |   repeat\n"
         "      |   ^~~~~~\n"
         "  hint: use a 'while' loop: its condition is tested before each pass\n"},
        {"case", "var i: integer;\nbegin\n  case i of\n  1: write(1)\n  end\nend.\n", "Error:Undeclared variable case in line 4",
         "t.pas:4:3: error: this language has no case\n"
         "    4 |   case i of\n"
         "      |   ^~~~\n"
         "  hint: use nested 'if ... then ... else'\n"},
        {"habit_const", "const n = 3;\nbegin\nend.\n", "Error:syntax error in line 2",
         "t.pas:2:1: error: found 'const' where 'var', 'function', 'procedure' or 'begin' was expected\n"
         "    1 | program p(input, output);\n"
         "    2 | const n = 3;\n"
         "      | ^~~~~\n"
         "  hint: there is no 'const': use a variable, assigned at the start\n"},
        {"habit_boolean", "var done: boolean;\nbegin\nend.\n", "Error:syntax error in line 2",
         "t.pas:2:11: error: found 'boolean' where 'array', 'integer' or 'real' was expected\n"
         "    1 | program p(input, output);\n"
         "    2 | var done: boolean;\n"
         "      |           ^~~~~~~\n"
         "  hint: there is no 'boolean': use integer, with 1 for true and 0 for false\n"},
        {"habit_var_parameter", "procedure swap(var x, y: integer);\nbegin\nend;\nbegin\nend.\n",
         "Error:syntax error in line 2",
         "t.pas:2:16: error: found 'var' where a name was expected\n"
         "    1 | program p(input, output);\n"
         "    2 | procedure swap(var x, y: integer);\n"
         "      |                ^~~\n"
         "  hint: leave out 'var': every parameter is passed by address already\n"},
        {"var_repeated", "var var x: integer;\nbegin\nend.\n", "Error:syntax error in line 2",
         "t.pas:2:5: error: found 'var' where a name was expected\n"
         "    1 | program p(input, output);\n"
         "    2 | var var x: integer;\n"
         "      |     ^~~\n"
         "  hint: write 'var' once before each group\n"},
        {"habit_sign_after_operator", "var x, y: integer;\nbegin\n  y := x * -3\nend.\n", "Error:syntax error in line 4",
         "t.pas:4:12: error: found '-' where a name, '(', a number or 'not' was expected\n"
         "    3 | begin\n"
         "    4 |   y := x * -3\n"
         "      |            ^\n"
         "  hint: a sign cannot follow an operator: write x * (-3)\n"},
        {"habit_negative_bound", "var t: array [-1..1] of integer;\nbegin\nend.\n", "Error:syntax error in line 2",
         "t.pas:2:15: error: found '-' where a number was expected\n"
         "    1 | program p(input, output);\n"
         "    2 | var t: array [-1..1] of integer;\n"
         "      |               ^\n"
         "  hint: array bounds are numbers without a sign: start at 0 and shift the index\n"},
        {"end_of_file", "begin\n  write(1)\n", "Error:syntax error in line 4",
         "t.pas:4:1: error: found the end of the file where ';' or 'end' was expected\n"
         "    3 |   write(1)\n"
         "    4 | \n"
         "      | ^\n"
         "t.pas:2:1: note: this 'begin' has no 'end'\n"
         "    2 | begin\n"
         "      | ^~~~~\n"},
        // The call errors said in full, at the argument or name at fault.
        {"array_bounds_differ",
         "var a: array [0..9] of integer;\nprocedure q(t: array [1..10] of integer);\nbegin\nend;\nbegin\n  q(a)\nend.\n",
         "Error:Parameter mismatch in line 7",
         "t.pas:7:5: error: parameter 't' of procedure 'q' is array [1..10] of integer, but the argument 'a' is "
         "array [0..9] of integer\n"
         "    7 |   q(a)\n"
         "      |     ^\n"
         "  hint: an array goes only to a parameter of the same bounds and element type\n"},
        {"array_for_a_number",
         "var a: array [1..3] of real;\nvar s: real;\nfunction f(x: integer; y: real): real;\nbegin\n  f := y\nend;\n"
         "begin\n  s := f(1, a)\nend.\n",
         "Error:Parameter mismatch in line 9",
         "t.pas:9:13: error: parameter 'y' of function 'f' is real, but the argument 'a' is array [1..3] of real\n"
         "    9 |   s := f(1, a)\n"
         "      |             ^\n"
         "  hint: an array parameter takes a whole array; a number parameter one element, a[i]\n"},
        {"too_many_arguments",
         "var a: integer;\nprocedure q(x, y: integer);\nbegin\nend;\nbegin\n  q(a, 1, 2)\nend.\n",
         "Error:Procedure called with wrong number of arguments in line 7",
         "t.pas:7:3: error: procedure 'q' has 2 parameters, but the call gives 3 arguments\n"
         "    7 |   q(a, 1, 2)\n"
         "      |   ^\n"
         "  hint: give one argument for each parameter, in the order of its header\n"},
        {"argument_for_no_parameter",
         "var a: integer;\nfunction seven: integer;\nbegin\n  seven := 7\nend;\nbegin\n  a := seven(1)\nend.\n",
         "Error:Procedure called with wrong number of arguments in line 8",
         "t.pas:8:8: error: function 'seven' has no parameters, but the call gives 1 argument\n"
         "    8 |   a := seven(1)\n"
         "      |        ^~~~~\n"
         "  hint: give one argument for each parameter, in the order of its header\n"},
        {"procedure_with_arguments_as_a_value",
         "var a: integer;\nprocedure q(x: integer);\nbegin\nend;\nbegin\n  a := q(1) + 1\nend.\n",
         "Error:Trying to get value of a function or a procedure in line 7",
         "t.pas:7:8: error: procedure 'q' is used as a value, but a procedure gives none\n"
         "    7 |   a := q(1) + 1\n"
         "      |        ^\n"
         "  hint: call it as a statement, or make it a function that sets its result\n"},
        {"procedure_as_a_value", "var a: integer;\nprocedure q;\nbegin\nend;\nbegin\n  a := q\nend.\n",
         "Error:Trying to get value of a function or a procedure in line 8",
         "t.pas:7:8: error: procedure 'q' is used as a value, but a procedure gives none\n"
         "    7 |   a := q\n"
         "      |        ^\n"
         "  hint: call it as a statement, or make it a function that sets its result\n"},
        {"result_set_outside_the_function",
         "function f(n: integer): integer;\nbegin\n  f := n\nend;\nbegin\n  f := 2\nend.\n",
         "Error:Trying to get value of a function or a procedure in line 8",
         "t.pas:7:3: error: function 'f' is given a value outside its own body\n"
         "    7 |   f := 2\n"
         "      |   ^\n"
         "  hint: only the body of 'f' sets its result, with 'f := ...'\n"},
        {"nested_subprogram",
         "procedure q;\n  function g: integer;\n  begin\n    g := 1\n  end;\nbegin\nend;\nbegin\nend.\n",
         "Error:syntax error in line 3",
         "t.pas:3:3: error: found 'function' where 'var' or 'begin' was expected\n"
         "    2 | procedure q;\n"
         "    3 |   function g: integer;\n"
         "      |   ^~~~~~~~\n"
         "  hint: subprograms cannot be nested: declare 'g' on its own, before 'q'\n"},
        {"variables_after_a_subprogram", "procedure q;\nbegin\nend;\nvar a: integer;\nbegin\nend.\n",
         "Error:syntax error in line 5",
         "t.pas:5:1: error: found 'var' where 'function', 'procedure' or 'begin' was expected\n"
         "    4 | end;\n"
         "    5 | var a: integer;\n"
         "      | ^~~\n"
         "  hint: variables are declared before the subprograms: move this 'var' above the first procedure or "
         "function\n"},
        {"write_with_a_width", "var x: real;\nbegin\n  write(x:0:2)\nend.\n", "Error:syntax error in line 4",
         "t.pas:4:10: error: found ':' where ')' or ',' was expected\n"
         "    3 | begin\n"
         "    4 |   write(x:0:2)\n"
         "      |          ^\n"
         "  hint: write takes no width: write(x)\n"},
        {"real_without_a_digit_after_the_point", "var x: real;\nbegin\n  x := 5.;\n  write(x)\nend.\n",
         "Error:syntax error in line 4",
         "t.pas:4:9: error: found '.' where ';' or 'end' was expected\n"
         "    3 | begin\n"
         "    4 |   x := 5.;\n"
         "      |         ^\n"
         "  hint: a real needs a digit after the point: 5.0\n"},
        {"array_bound_from_a_variable", "var n: integer;\nvar a: array [1..n] of integer;\nbegin\nend.\n",
         "Error:syntax error in line 3",
         "t.pas:3:18: error: found 'n' where a number was expected\n"
         "    2 | var n: integer;\n"
         "    3 | var a: array [1..n] of integer;\n"
         "      |                  ^\n"
         "  hint: array bounds are numbers: give the largest size the program needs, as in array [1..100]\n"},
        // The 'end' of an inner begin written at the indentation of the
        // outer one: the inner begin is named, not the last one open.
        {"missing_end_at_the_program_end",
         "var i: integer;\nbegin\n  while i < 3 do\n  begin\n    i := i + 1;\n  write(i)\nend.\n",
         "Error:syntax error in line 8",
         "t.pas:8:4: error: found '.' where ';' or 'end' was expected\n"
         "    7 |   write(i)\n"
         "    8 | end.\n"
         "      |    ^\n"
         "t.pas:5:3: note: this 'begin' has no 'end'\n"
         "    5 |   begin\n"
         "      |   ^~~~~\n"},
        {"nested_comment_in_declarations", "var x: integer; { a { b } c }\nbegin\nend.\n", "Error:syntax error in line 2",
         "t.pas:2:27: error: found 'c' where 'var', 'function', 'procedure' or 'begin' was expected\n"
         "    1 | program p(input, output);\n"
         "    2 | var x: integer; { a { b } c }\n"
         "      |                           ^\n"
         "  hint: comments do not nest: the '}' at column 25 closed the one opened at line 2, column 17\n"},
        {"nested_comment_in_a_statement", "var x: integer;\nbegin\n  x := 1 { outer { inner } still }\nend.\n",
         "Error:Undeclared variable still in line 4",
         "t.pas:4:28: error: 'still' is not declared\n"
         "    4 |   x := 1 { outer { inner } still }\n"
         "      |                            ^~~~~\n"
         "  hint: comments do not nest: the '}' at column 26 closed the one opened at line 4, column 10\n"},
    };
}

// Holds no state: it gives TEST_P its parameter type. The rows run as the suite Mistakes/Explain,
// apart from the plain TEST further down, which registers under Explain alone.
class Explain : public testing::TestWithParam<explained> {};

// Follows one program through both steps: compile_memory gives the status and the report, and
// explain turns that compilation, with the same source, into the lines that come after the report.
TEST_P(Explain, FirstLineThenExplanation) {
    const explained& e = GetParam();
    std::string source = head + e.body;
    compilation c = compile_memory(source);
    // Not pinned to 1, because the rows with an unclosed comment end with the scanner's own
    // message and not with an error line. EXPECT, not ASSERT, lets the two comparisons below run
    // even when this one fails, so the output shows all that differs.
    EXPECT_NE(c.status, 0);
    EXPECT_EQ(c.report, e.report);
    EXPECT_EQ(explain(c, source, "t.pas"), e.lines);
}

// ValuesIn copies the values, so the temporary vector from cases() need not outlive the call. The
// name function makes tests such as Mistakes/Explain.FirstLineThenExplanation/missing_do, which
// lets one row be picked with a filter; without it the rows would be numbered, and adding one in
// the middle would rename those after it.
INSTANTIATE_TEST_SUITE_P(Mistakes, Explain, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<explained>& i) { return std::string(i.param.name); });

// Two compilations with nothing to explain, for opposite reasons: one succeeded, the other stands
// for a file that could not be read. explain must answer both with an empty string, so its result
// can be printed without asking first.
TEST(Explain, NothingAfterSuccessOrAFailedFile) {
    compilation ok = compile_memory(head + "begin\nend.\n");
    EXPECT_EQ(explain(ok, head + "begin\nend.\n", "t.pas"), "");
    // Made by hand, because compile_memory takes its source from memory and has no input file to
    // fail on. The status is 1, as for a syntax error, so the status alone cannot tell explain to
    // stay silent; what differs is the report, which names no line, and the empty source.
    compilation io;
    io.status = 1;
    io.report = "Error: cannot read input file ";
    EXPECT_EQ(explain(io, "", "t.pas"), "");
}

// One program that must compile, with the warnings for it. There is no report field, since success
// is checked by the status, and an empty lines means that no warning is wanted, as in clean and
// clean_division_and_bodies.
struct warned {
    const char* name;
    std::string body;
    std::string lines;
};

void PrintTo(const warned& w, std::ostream* os) { *os << w.name; }

// The large integers wrap at 32 bits: 4294967297 is 2^32 + 1 and is taken as 1, and 2147483648 is
// 2^31 and becomes -2147483648. The row clean stays just inside that limit with 2147483647, and
// inside others: q((n + 1)) passes an expression where bump((n)) passes a variable, and read(f)
// counts as giving f its result. Without such silent rows, a warning given too often would pass
// unnoticed.
std::vector<warned> warning_cases() {
    return {
        {"and_in_comparison",
         "var d, p, prime: integer;\nbegin\n  while d * d <= p and prime do d := d + 1\nend.\n",
         "t.pas:4:20: warning: 'and' is applied before the comparison '<=': put the comparison in parentheses\n"},
        {"or_before_comparison", "var a, b: integer;\nbegin\n  if a or b = 0 then write(1) else write(0)\nend.\n",
         "t.pas:4:8: warning: 'or' is applied before the comparison '=': put the comparison in parentheses\n"},
        {"declared_twice", "var x: integer;\nvar x: real;\nbegin\n  x := 1\nend.\n",
         "t.pas:3:5: warning: 'x' is declared again in this scope (first at line 2): the later declaration replaces it\n"},
        {"parameter_and_local_twice", "procedure q(a: integer);\nvar a: real;\nbegin\nend;\nbegin\nend.\n",
         "t.pas:3:5: warning: 'a' is declared again in this scope (first at line 2): the later declaration replaces it\n"},
        {"integer_beyond_32_bits", "var i: integer;\nbegin\n  i := 4294967297;\n  i := 2147483648\nend.\n",
         "t.pas:4:8: warning: 4294967297 is outside 32 bits: it is taken as 1\n"
         "t.pas:5:8: warning: 2147483648 is outside 32 bits: it is taken as -2147483648\n"},
        {"function_never_assigned", "function f(n: integer): integer;\nbegin\n  write(n)\nend;\nbegin\n  write(f(1))\nend.\n",
         "t.pas:2:10: warning: function 'f' never assigns its result: give it one with 'f := ...'\n"},
        {"argument_in_parentheses",
         "var n: integer;\nprocedure bump(k: integer);\nbegin\n  k := k + 1\nend;\nbegin\n  bump((n));\n  write(n)\nend.\n",
         "t.pas:8:8: warning: (n) is still passed by address: the call can change n\n"},
        {"function_changes_its_parameter",
         "var i: integer;\nfunction pow(base: real; ex: integer): real;\nvar r: real;\nbegin\n  r := 1.0;\n"
         "  while ex > 0 do\n  begin\n    r := r * base;\n    ex := ex - 1\n  end;\n  ex := 0;\n  pow := r\nend;\n"
         "begin\n  i := 2;\n  write(pow(2.0, i))\nend.\n",
         "t.pas:10:5: warning: every parameter is passed by address: this changes the caller's variable passed as 'ex'; "
         "copy it into a local and change that\n"},
        {"function_reads_into_an_element_parameter",
         "var t: array [1..3] of integer;\nfunction fill(a: array [1..3] of integer): integer;\nbegin\n"
         "  read(a[1], a[2]);\n  fill := 2\nend;\nbegin\n  write(fill(t))\nend.\n",
         "t.pas:5:8: warning: every parameter is passed by address: this changes the caller's variable passed as 'a'; "
         "copy it into a local and change that\n"},
        {"local_hides_the_result", "function f(n: integer): integer;\nvar f: integer;\nbegin\n  f := n\nend;\nbegin\n  write(f(3))\nend.\n",
         "t.pas:3:5: warning: 'f' here hides the result of function 'f': 'f := ...' sets this variable, not the result; "
         "give it another name\n"},
        {"integer_slash_into_a_real", "var sum, n: integer;\nvar mean: real;\nbegin\n  sum := 5; n := 3;\n  mean := sum / n\nend.\n",
         "t.pas:6:15: warning: '/' of two integers is an integer division (7 / 2 is 3): the fraction is lost before the "
         "value is a real; make one operand real, as in a * 1.0 / b\n"},
        {"div_into_a_real_result", "function half(n: integer): real;\nbegin\n  half := (n + 1) div 2 * 3\nend;\nbegin\n  write(half(3))\nend.\n",
         "t.pas:4:19: warning: 'div' drops the fraction (7 div 2 is 3) before the value is a real; divide a real instead, "
         "as in a * 1.0 / b\n"},
        {"integer_slash_divided_again_by_a_real", "var s, n: integer;\nbegin\n  write(s / n / 2.0)\nend.\n",
         "t.pas:4:11: warning: '/' of two integers is an integer division (7 / 2 is 3): the fraction is lost before the "
         "value is a real; make one operand real, as in a * 1.0 / b\n"},
        {"while_body_indented_twice", "var k: integer;\nbegin\n  while k < 3 do\n    write(k);\n    k := k + 1\nend.\n",
         "t.pas:6:5: warning: this line is indented as if it were part of the 'while' at line 4, but only the one "
         "statement after 'do' is; put the statements between 'begin' and 'end'\n"},
        {"else_body_indented_twice",
         "var k: integer;\nbegin\n  if k > 0 then write(1) else\n    write(2);\n    k := 1\nend.\n",
         "t.pas:6:5: warning: this line is indented as if it were part of the 'else' at line 4, but only the one "
         "statement after 'else' is; put the statements between 'begin' and 'end'\n"},
        {"while_body_beside_do", "var k: integer;\nbegin\n  while k < 3 do write(k);\n    k := k + 1\nend.\n",
         "t.pas:5:5: warning: this line is indented as if it were part of the 'while' at line 4, but only the one "
         "statement after 'do' is; put the statements between 'begin' and 'end'\n"},
        {"then_body_of_a_nested_if",
         "var k: integer;\nbegin\n  while k < 3 do\n    if k > 1 then\n      k := 5\n    else\n      k := k + 1;\n      write(k)\nend.\n",
         "t.pas:9:7: warning: this line is indented as if it were part of the 'else' at line 7, but only the one "
         "statement after 'else' is; put the statements between 'begin' and 'end'\n"},
        // What the warnings leave alone.
        {"clean",
         "var n, r: integer;\nfunction f(k: integer): integer;\nbegin\n  read(f)\nend;\n"
         "procedure q(k: integer);\nbegin\nend;\nbegin\n  n := 2147483647;\n  q((n + 1));\n  r := f(n);\n"
         "  if (n < 1) and (r > 0) then write(1) else write(0)\nend.\n",
         ""},
        // A procedure hands results back through its parameters; a real
        // operand makes '/' a real division; an integer division kept in an
        // integer, an index or a comparison is meant; a body in begin ... end,
        // or followed by a line at the indentation of its 'while', is whole.
        {"clean_division_and_bodies",
         "var k, n: integer;\nvar x: real;\nvar t: array [0..9] of real;\nprocedure halve(v: integer);\nbegin\n"
         "  v := v div 2\nend;\nbegin\n  n := 7;\n  x := n * 1.0 / 2;\n  x := n / 2.0;\n  k := n div 2;\n"
         "  x := t[n div 2];\n  if n / 2 > 1 then x := 1 else x := 0;\n  while k < 3 do\n  begin\n    write(k);\n"
         "    k := k + 1\n  end;\n  while k > 0 do\n    k := k - 1;\n  write(k)\nend.\n",
         ""},
    };
}

// Carries only the parameter type, as Explain does. The rows run as Warnings/Warn, while the check
// of the examples below registers under plain Warn.
class Warn : public testing::TestWithParam<warned> {};

// Unlike explain, warnings gets no compilation, only the source and a name, so it does not depend
// on the compile made here. That compile proves that the row's program is a good one; its result
// is not handed on.
TEST_P(Warn, Lines) {
    const warned& w = GetParam();
    std::string source = head + w.body;
    compilation c = compile_memory(source);
    EXPECT_EQ(c.status, 0) << c.report;
    EXPECT_EQ(warnings(source, "t.pas"), w.lines);
}

INSTANTIATE_TEST_SUITE_P(Warnings, Warn, testing::ValuesIn(warning_cases()),
                         [](const testing::TestParamInfo<warned>& i) { return std::string(i.param.name); });

// Every example compiles with no warning.
TEST(Warn, NoneInTheExamples) {
    // Counts the programs checked. With no .pas file in the directory the loop would pass without
    // testing anything, so the count is checked at the end.
    int seen = 0;
    // Looks at the directory itself, not below it. The iterator throws if the directory does not
    // exist, which also fails the test.
    for (const auto& e : std::filesystem::directory_iterator(std::string(MINIPAS_SOURCE_DIR) + "/examples")) {
        if (e.path().extension() != ".pas") continue;
        // Binary mode hands over the bytes as stored, so line ends are not translated before the
        // text is checked.
        std::ifstream f(e.path(), std::ios::binary);
        std::stringstream text;
        text << f.rdbuf();
        // A warning would carry the label x.pas in place of the file's own name, so e.path() is
        // added to say which example it was.
        EXPECT_EQ(warnings(text.str(), "x.pas"), "") << e.path();
        ++seen;
    }
    EXPECT_GT(seen, 0);
}

// The expected set is read from the tables: in every state, exactly the
// terminals with an entry in the action table, and each is named in the
// phrase (or stands in its group).
TEST(Expected, NamesExactlyTheTokensWithAnAction) {
    const parse_tables& t = language_tables();
    // Takes states 0, 7, 14 and so on, a sample spread across the table.
    for (int state = 0; state < t.nstates; state += 7) {
        std::vector<int> want;
        // action is one flat array with a row of nterminals entries for each state. With 40
        // terminals, terminal 3 of state 7 would be at 7 * 40 + 3 = 283. Zero means that the token
        // has no action there; a nonzero entry counts whatever the action is.
        for (int term = 0; term < t.nterminals; ++term)
            if (t.action[static_cast<std::size_t>(state * t.nterminals + term)] != 0) want.push_back(term);
        // want is filled in rising order and vectors compare element by element, so
        // expected_terminals must return its terminals in that order too, each of them once.
        EXPECT_EQ(expected_terminals(t, state), want) << "state " << state;
        // expected_phrase puts more than six tokens into groups, where the words of a single token
        // need not appear, as '*' does not in 'an operator'. Only the phrase is skipped: the set
        // itself has already been compared.
        if (want.size() > 6) continue;
        std::string phrase = expected_phrase(t, want);
        for (int term : want) EXPECT_NE(phrase.find(terminal_words(t, term)), std::string::npos) << phrase;
    }
}

// After a replay, each token the explanation names as fitting would be
// shifted, and one it leaves out (the found token) would not.
TEST(Expected, ViableTokensAreShifted) {
    const parse_tables& t = language_tables();
    std::string source = head + "var i: integer;\nbegin\n  while i < 3\n    i := 1\nend.\n";
    token_list tokens(source);
    // Runs the parse over the token list up to the token that does not fit. The result holds that
    // token's index and the stack at that point, and the questions below are put to that stack.
    replay_stop r = replay(t, tokens);
    // ASSERT, because r.token is used as an index in the next lines and must not reach past the
    // list.
    ASSERT_LT(r.token, tokens.size());
    EXPECT_EQ(tokens[r.token].text, "i");
    EXPECT_EQ(tokens[r.token].line, 5);
    std::vector<int> viable = viable_terminals(t, r.stack);
    // viable_terminals is narrower than the set of tokens that would be shifted: it holds 'do'
    // alone, although the MULOP check below shows that an operator could still follow the operand
    // 3.
    ASSERT_EQ(viable, std::vector<int>{t.terminal_of(DO)});
    // would_shift is given a copy, and s is set again before each call. Each question is then
    // asked of the stack as the replay left it, whatever the call before did to s.
    std::vector<int> s = r.stack;
    EXPECT_TRUE(would_shift(t, s, t.terminal_of(DO)));
    s = r.stack;
    EXPECT_TRUE(would_shift(t, s, t.terminal_of(MULOP)));  // an operand has just ended
    s = r.stack;
    // The token the replay stopped at must be refused here as well, or replay and would_shift
    // would disagree about the same stack.
    EXPECT_FALSE(would_shift(t, s, t.terminal_of(ID)));
}

}  // namespace

namespace {

// Ten tokens collapse into four parts: RELOP, MULOP, SIGN and OR make 'an operator', ID, BEGIN, IF
// and WHILE make 'a statement', and ';' and END keep their own words. The groups come first in the
// phrase, although ID and the three after it were put in behind END.
TEST(Expected, MoreThanSixAreGrouped) {
    const parse_tables& t = language_tables();
    std::vector<int> set;
    // int{...} gives the entries one type, which a braced list in a range for needs: the token
    // codes and the character ';' would not mix otherwise. terminal_of then turns each code into
    // the numbering of the tables, which expected_phrase works with.
    for (int code : {int{RELOP}, int{MULOP}, int{SIGN}, int{OR}, int{';'}, int{END}, int{ID}, int{BEGIN}, int{IF}, int{WHILE}})
        set.push_back(t.terminal_of(code));
    EXPECT_EQ(expected_phrase(t, set), "an operator, a statement, ';' or 'end'");
    // Leaves the first six, RELOP to END. Six is the largest number still spelled out, the same
    // limit at which NamesExactlyTheTokensWithAnAction stops looking for single words.
    set.resize(6);
    // MULOP and SIGN stand for several spellings each and are written out, with an 'or' of their
    // own inside the list.
    EXPECT_EQ(expected_phrase(t, set), "a comparison, '*', '/', 'div', 'mod' or 'and', '+' or '-', 'or', ';' or 'end'");
}

}  // namespace

namespace {

// The packed list gives back each token as read, with its line and column
// worked out from the line starts; the end token sits where the reading
// stopped, at the end of the text or at a comment that does not close.
TEST(TokenList, GivesBackEveryTokenWithItsPlace) {
    struct expected_token {
        int code, line, column;
        std::string text;
        // For operators this says which one was read: '<=' and 'div' carry a number, and '-' its
        // own character. Names and numbers carry 0, even the number 1, whose digits are in text
        // alone.
        int value;
        // True for the first token of a line even after blanks, as for 'div' behind two blanks and
        // a tab. The end token has false, also where it stands alone at column 1.
        bool at_line_start;
    };
    // tokens includes the end token, so it is one longer than the number of tokens read: the empty
    // source has exactly one entry, code 0 at 1:1.
    struct row {
        std::string source;
        std::vector<expected_token> tokens;
    };
    const std::vector<row> rows = {
        {"", {{0, 1, 1, "", 0, false}}},
        {"x<=1\r\n  \tdiv -", {{ID, 1, 1, "x", 0, true}, {RELOP, 1, 2, "<=", 5, false}, {NUM, 1, 4, "1", 0, false},
                               {MULOP, 2, 4, "div", 2, true}, {SIGN, 2, 8, "-", '-', false}, {0, 2, 9, "", 0, false}}},
        {"a {b}\n\n  c {open\nd", {{ID, 1, 1, "a", 0, true}, {ID, 3, 3, "c", 0, true}, {0, 3, 5, "", 0, false}}},
        {"1.5e3\n", {{NUM, 1, 1, "1.5e3", 0, true}, {0, 2, 1, "", 0, false}}},
    };
    for (const row& r : rows) {
        // Adds the source to a failure in this turn of the loop, since the messages below give
        // only the token's index k.
        SCOPED_TRACE(r.source);
        token_list tokens(r.source);
        // ASSERT, because the loop indexes both lists with the same k. It returns from the test,
        // so the rows after a wrong length are not checked.
        ASSERT_EQ(tokens.size(), r.tokens.size());
        for (std::size_t k = 0; k < tokens.size(); ++k) {
            source_token t = tokens[k];
            const expected_token& e = r.tokens[k];
            EXPECT_EQ(t.code, e.code) << k;
            EXPECT_EQ(t.line, e.line) << k;
            EXPECT_EQ(t.column, e.column) << k;
            EXPECT_EQ(t.text, e.text) << k;
            EXPECT_EQ(t.value, e.value) << k;
            EXPECT_EQ(t.at_line_start, e.at_line_start) << k;
        }
    }
}

}  // namespace
