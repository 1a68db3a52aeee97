// "Read argument is not a variable": a literal, or the value of an operator
// or of a function call, is refused at its turn, in the main body and in a
// subprogram, after the lines written before it; variables, parameters,
// array elements and a function's own name inside its body still read.
#include <string>

#include <gtest/gtest.h>

#include "compiler/compile.h"

namespace {

struct read_case {
    const char* label;
    const char* source;
    const char* assembly;  // the file as it stands after the compile
    const char* report;
};

const read_case cases[] = {
    {"literal, main body",
     "program p(input, output);\nvar x: integer;\nbegin\n  read(x, 5)\nend.\n",
     "        jump.i  #lab0                   ;jump.i  lab0\n"
     "lab0:\n"
     "        read.i  0                       ;read.i  x\n",
     "Error:Read argument is not a variable in line 4"},
    {"operator result, main body",
     "program p(input, output);\nvar x: integer;\nbegin\n  read(x + 1)\nend.\n",
     "        jump.i  #lab0                   ;jump.i  lab0\n"
     "lab0:\n"
     "        add.i   0,#1,4                  ;add.i   x,1,$t0\n",
     "Error:Read argument is not a variable in line 4"},
    {"function result, main body",
     "program p(input, output);\nvar x: integer;\nfunction f: integer;\nbegin\n  f := 1\nend;\n"
     "begin\n  read(f)\nend.\n",
     "        jump.i  #lab0                   ;jump.i  lab0\n"
     "f:\n"
     "        enter.i #0                      ;enter.i 0\n"
     "        mov.i   #1,*BP+8                ;mov.i   1,f\n"
     "        leave                           ;leave   \n"
     "        return                          ;return  \n"
     "lab0:\n"
     "        push.i  #4                      ;push.i  &$t0\n"
     "        call.i  #f                      ;call.i  &f\n"
     "        incsp.i #4                      ;incsp.i 4\n",
     "Error:Read argument is not a variable in line 8"},
    // A subprogram's body is held back until its end, so nothing of it is
    // written when its read is refused.
    {"literal, subprogram",
     "program p(input, output);\nvar x: integer;\nprocedure q(n: integer);\nbegin\n  read(n, 7)\nend;\n"
     "begin\nend.\n",
     "        jump.i  #lab0                   ;jump.i  lab0\n",
     "Error:Read argument is not a variable in line 5"},
    {"operator result, subprogram",
     "program p(input, output);\nvar x: integer;\nprocedure q(n: integer);\nbegin\n  read(n * 2)\nend;\n"
     "begin\nend.\n",
     "        jump.i  #lab0                   ;jump.i  lab0\n",
     "Error:Read argument is not a variable in line 5"},
    {"function result, subprogram",
     "program p(input, output);\nfunction f: integer;\nbegin\n  f := 1\nend;\nprocedure q;\nbegin\n"
     "  read(f)\nend;\nbegin\nend.\n",
     "        jump.i  #lab0                   ;jump.i  lab0\n"
     "f:\n"
     "        enter.i #0                      ;enter.i 0\n"
     "        mov.i   #1,*BP+8                ;mov.i   1,f\n"
     "        leave                           ;leave   \n"
     "        return                          ;return  \n",
     "Error:Read argument is not a variable in line 8"},
    {"variables, parameters, elements and a function's own name",
     "program p(input, output);\nvar a: array [1..3] of integer;\nfunction f(n: integer): integer;\nbegin\n"
     "  read(f, n)\nend;\nbegin\n  read(a[2])\nend.\n",
     "        jump.i  #lab0                   ;jump.i  lab0\n"
     "f:\n"
     "        enter.i #0                      ;enter.i 0\n"
     "        read.i  *BP+8                   ;read.i  f\n"
     "        read.i  *BP+12                  ;read.i  n\n"
     "        leave                           ;leave   \n"
     "        return                          ;return  \n"
     "lab0:\n"
     "        sub.i   #2,#1,12                ;sub.i   2,1,$t0\n"
     "        mul.i   12,#4,12                ;mul.i   $t0,4,$t0\n"
     "        add.i   #0,12,16                ;add.i   &a,$t0,$t1\n"
     "        read.i  *16                     ;read.i  $t1\n"
     "        exit                            ;exit    \n",
     ""},
};

TEST(read_argument, OnlyVariablesAreRead) {
    for (const read_case& c : cases) {
        SCOPED_TRACE(c.label);
        compilation r = compile_memory(c.source);
        EXPECT_EQ(r.assembly, c.assembly);
        EXPECT_EQ(r.report, c.report);
        EXPECT_EQ(r.status, *c.report ? 1 : 0);
    }
}

}  // namespace
