// A statement that names a variable.  Only a whole statement (the name before
// ';', 'end' or 'else') is refused as "Variable called as a procedure"; before
// any other token the name is compiled as a call and that token is the syntax
// error.  With --as-defined a whole statement is compiled as a call too.
#include <string>

#include <gtest/gtest.h>

#include "compiler/compile.h"

namespace {

#define START "        jump.i  #lab0                   ;jump.i  lab0\nlab0:\n"
#define CALL_X "        call.i  #0                      ;call.i  &x\n"
#define TEST_C "        je.i    4,#0,#lab1              ;je.i    c,0,lab1\n"
#define SET_C "        mov.i   #1,4                    ;mov.i   1,c\n"
#define EXIT "        exit                            ;exit    \n"

struct mode_result {
    const char* assembly;
    const char* report;  // empty for a good compile
};

struct statement_case {
    const char* label;
    const char* body;  // the lines between begin and end, from line 4
    mode_result minipas;
    mode_result as_defined;
};

const statement_case cases[] = {
    {"equals for assignment", "  x = 5\n",
     {START CALL_X, "Error:syntax error in line 4"},
     {START CALL_X, "Error:syntax error in line 4"}},
    {"spaced assignment", "  x : = 5\n",
     {START CALL_X, "Error:syntax error in line 4"},
     {START CALL_X, "Error:syntax error in line 4"}},
    {"product", "  x * 2\n",
     {START CALL_X, "Error:syntax error in line 4"},
     {START CALL_X, "Error:syntax error in line 4"}},
    {"before a semicolon", "  x;\n  c := 1\n",
     {START, "Error:Variable called as a procedure in line 4"},
     {START CALL_X SET_C EXIT, ""}},
    {"before end", "  c := 1;\n  x\n",
     {START SET_C, "Error:Variable called as a procedure in line 6"},
     {START SET_C CALL_X EXIT, ""}},
    {"before else", "  if c then x else c := 1\n",
     {START TEST_C, "Error:Variable called as a procedure in line 4"},
     {START TEST_C CALL_X "        jump.i  #lab2                   ;jump.i  lab2\nlab1:\n" SET_C "lab2:\n" EXIT, ""}},
};

class variable_statement : public testing::TestWithParam<statement_case> {};

TEST_P(variable_statement, refused_or_compiled_as_a_call) {
    const statement_case& c = GetParam();
    std::string source = std::string("program p(input, output);\nvar x, c: integer;\nbegin\n") + c.body + "end.\n";
    for (bool as_defined : {false, true}) {
        SCOPED_TRACE(as_defined ? "--as-defined" : "minipas");
        const mode_result& want = as_defined ? c.as_defined : c.minipas;
        compilation got = compile_memory(source, {.as_defined = as_defined, .keep_listing = false});
        EXPECT_EQ(got.assembly, want.assembly);
        EXPECT_EQ(got.report, want.report);
        EXPECT_EQ(got.status, want.report[0] ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(table, variable_statement, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<statement_case>& i) {
                             std::string n;
                             for (const char* p = i.param.label; *p; ++p) n += *p == ' ' ? '_' : *p;
                             return n;
                         });

}  // namespace
