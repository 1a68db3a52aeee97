// The assembly line by line as the playground shows it, the lines a step
// may stop at, and the help sentence of each kind of line, worked out from
// the instruction table's descriptions and the programs' listings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debug/code_lines.h"
#include "debug/line_help.h"
#include "compiler/compile.h"

namespace {

// down(k) = k + down(k - 1), down(0) = 0: its assembly is
//   1 jump.i #lab0 | 2 down: | 3 enter.i #16 | 4 jl.i *BP+12,#1,#lab1 | ...
//  14 sub.i *BP+12,#1,BP-8 | 15 push.i #BP-8 | 16 push.i #BP-12 | 17 call.i #down
//  ... 22 leave | 23 return | 24 lab0: | 25 mov.i #2,4 | ... | 29 call.i #down
//  30 incsp.i #8 | 31 mov.i 8,0 | 32 write.i 0 | 33 exit
const char* const recursive =
    "program p(input, output);\nvar total, k: integer;\nfunction down(n: integer): integer;\nbegin\n"
    "  if n < 1 then\n    down := 0\n  else\n    down := n + down(n - 1)\nend;\nbegin\n  k := 2;\n  write(k);\n"
    "  total := down(k);\n  write(total)\nend.\n";

// a(g) calls b(x): a pushes x's cell as it is (line 9, push.i BP+8).
const char* const passing =
    "program p(input, output);\nvar g: integer;\nprocedure b(y: integer);\nbegin\n  y := 1\nend;\n"
    "procedure a(x: integer);\nbegin\n  b(x)\nend;\nbegin\n  a(g)\nend.\n";

// Globals a[1..3] at 0, x (real) at 12, i at 20, then $t2 at 24 and $t3 at
// 28, which holds a[i]'s address; s's v at BP+8, w at BP+12, r at BP-8.
const char* const arrays =
    "program p(input, output);\nvar a: array [1..3] of integer;\nvar x: real;\nvar i: integer;\n"
    "procedure s(w: array [1..3] of integer; v: integer);\nvar r: real;\nbegin\n  r := 1.5;\n  w[2] := v\nend;\n"
    "begin\n  read(x);\n  i := 2;\n  s(a, a[i])\nend.\n";

struct compiled {
    compilation c;
    std::vector<debug::code_line> code;
    std::string help(std::size_t line) const { return help(code.at(line - 1)); }
    std::string help(const debug::code_line& l) const { return debug::line_help(l, debug::storage_index(c.debug.scopes)); }
};

compiled compile_of(const char* source) {
    compiled r{compile_memory(source, {.record_lines = true, .record_map = true, .keep_listing = false}), {}};
    r.code = debug::read_code(r.c.assembly, r.c.debug);
    return r;
}

TEST(read_code, splits_each_line_into_its_parts) {
    const compiled r = compile_of(recursive);
    ASSERT_EQ(r.code.size(), 33u);
    const debug::code_line& jump = r.code[0];
    EXPECT_EQ(jump.label, "");
    EXPECT_EQ(jump.op, "jump");
    EXPECT_EQ(jump.suffix, 'i');
    EXPECT_EQ(jump.text, "jump.i  #lab0");
    EXPECT_EQ(jump.comment, ";jump.i  lab0");
    EXPECT_EQ(jump.operands, std::vector<std::string>{"#lab0"});
    EXPECT_EQ(jump.source, 1);
    const debug::code_line& label = r.code[1];
    EXPECT_EQ(label.label, "down");
    EXPECT_EQ(label.op, "");
    EXPECT_EQ(label.text, "down:");
    EXPECT_EQ(label.comment, "");
    EXPECT_EQ(label.source, 0);
    const debug::code_line& sub = r.code[13];
    EXPECT_EQ(sub.op, "sub");
    EXPECT_EQ(sub.operands, (std::vector<std::string>{"*BP+12", "#1", "BP-8"}));
    EXPECT_EQ(sub.comment, ";sub.i   n,1,$t1");
    EXPECT_EQ(sub.source, 8);
    // No operands, no suffix; the comment keeps its trailing blanks.
    const debug::code_line& leave = r.code[21];
    EXPECT_EQ(leave.op, "leave");
    EXPECT_EQ(leave.suffix, 0);
    EXPECT_EQ(leave.text, "leave");
    EXPECT_TRUE(leave.operands.empty());
    EXPECT_EQ(leave.comment, ";leave   ");
}

TEST(read_code, gives_each_line_its_subprogram_and_each_call_its_callee) {
    const compiled r = compile_of(recursive);
    // The opening jump is the main program's; down's lines run from its
    // label to lab0, the one the jump goes to.
    EXPECT_EQ(r.code[0].scope, "");
    for (std::size_t i = 1; i < 23; ++i) EXPECT_EQ(r.code[i].scope, "down") << "line " << i + 1;
    for (std::size_t i = 23; i < 33; ++i) EXPECT_EQ(r.code[i].scope, "") << "line " << i + 1;
    for (std::size_t i = 0; i < 33; ++i)
        EXPECT_EQ(r.code[i].callee, i == 16 || i == 28 ? "down" : "") << "line " << i + 1;
}

TEST(stop_lines, are_the_lines_with_code_but_the_heading_and_an_enter) {
    // Line 1 holds only the opening jump, line 9 the enter besides leave
    // and return, lines 7 (else) and 10 (begin) nothing.
    EXPECT_EQ(debug::stop_lines(compile_of(recursive).code), (std::vector<int>{5, 6, 8, 9, 11, 12, 13, 14, 15}));
    // Lines 6 and 10 hold an enter and the leave and return after it.
    EXPECT_EQ(debug::stop_lines(compile_of(passing).code), (std::vector<int>{5, 6, 9, 10, 12, 13}));
}

TEST(stop_lines, keep_a_heading_line_that_holds_more_than_the_opening_jump) {
    const compiled r = compile_of("program p(input, output); begin write(1) end.\n");
    EXPECT_EQ(debug::stop_lines(r.code), std::vector<int>{1});
    EXPECT_FALSE(debug::may_stop(r.code[0], 1));
    EXPECT_TRUE(debug::may_stop(r.code[0], 2));  // a jump elsewhere is a step like any other
}

TEST(line_help, says_what_each_instruction_does_with_its_operands_named) {
    const compiled r = compile_of(recursive);
    EXPECT_EQ(r.help(1), "jump.i: jumps to lab0");
    EXPECT_EQ(r.help(2), "down: a label, the place a jump or call goes to; it runs nothing itself");
    // A count of bytes is a bare number.
    EXPECT_EQ(r.help(3),
              "enter.i: saves the caller's BP on the stack, sets BP to SP and reserves 16 bytes below it for the frame");
    EXPECT_EQ(r.help(4), "jl.i: jumps to lab1 when the integer at the address stored at BP+12 (n) is less than the number 1");
    EXPECT_EQ(r.help(10), "je.i: jumps to lab3 when the integer at BP-4 ($t0) equals the number 0");
    EXPECT_EQ(r.help(11), "mov.i: copies the number 0 to the address stored at BP+8 (down)");
    EXPECT_EQ(r.help(14), "sub.i: subtracts the number 1 from the integer at the address stored at BP+12 (n) and "
                          "stores the difference at BP-8 ($t1)");
    EXPECT_EQ(r.help(15), "push.i: pushes the address BP-8 ($t1) on the stack (SP goes down by 4)");
    EXPECT_EQ(r.help(17), "call.i: pushes the return point and jumps to the subprogram down");
    EXPECT_EQ(r.help(18), "incsp.i: moves SP up by 8 bytes, dropping what was pushed for the call");
    EXPECT_EQ(r.help(19), "add.i: adds the integer at the address stored at BP+12 (n) and the integer at BP-12 ($t2) "
                          "and stores the sum at BP-16 ($t3)");
    EXPECT_EQ(r.help(22), "leave: frees the frame: sets SP to BP and takes the caller's BP back off the stack");
    EXPECT_EQ(r.help(23), "return: takes the return point off the stack and jumps back to it, after the call");
    // In the main program a number read as an address names a global.
    EXPECT_EQ(r.help(27), "push.i: pushes the address 4 (k) on the stack (SP goes down by 4)");
    EXPECT_EQ(r.help(31), "mov.i: copies the integer at address 8 ($t4) to address 0 (total)");
    EXPECT_EQ(r.help(32), "write.i: writes the integer at address 0 (total) on a line of its own");
    EXPECT_EQ(r.help(33), "exit: ends the program");
}

TEST(line_help, says_a_push_of_a_cell_that_holds_an_address_pushes_that_address) {
    const compiled r = compile_of(passing);
    EXPECT_EQ(r.help(9),
              "push.i: pushes the address held at BP+8 (x), that of the variable passed as x, on the stack (SP goes "
              "down by 4)");
    EXPECT_EQ(r.help(4), "mov.i: copies the number 1 to the address stored at BP+8 (y)");
    EXPECT_EQ(r.help(15), "push.i: pushes the address 0 (g) on the stack (SP goes down by 4)");
}

TEST(line_help, names_arrays_reals_and_element_addresses) {
    const compiled r = compile_of(arrays);
    EXPECT_EQ(r.help(4), "mov.r: copies the number 1.5 to BP-8 (r)");
    EXPECT_EQ(r.help(7), "add.i: adds the address held at BP+12 (w), that of the variable passed as w, and the integer "
                         "at BP-12 ($t0) and stores the sum at BP-16 ($t1)");
    EXPECT_EQ(r.help(8), "mov.i: copies the integer at the address stored at BP+8 (v) to the address stored at BP-16 ($t1)");
    // {t}: the suffix's type.
    EXPECT_EQ(r.help(12), "read.r: reads a real from the input into address 12 (x)");
    // #0 is a number where a value is read, an address where one is pushed:
    // that of a's first element.
    EXPECT_EQ(r.help(16), "add.i: adds the number 0 and the integer at address 24 ($t2) and stores the sum at address 28 ($t3)");
    EXPECT_EQ(r.help(17), "push.i: pushes the address 0 (a[1]) on the stack (SP goes down by 4)");
    EXPECT_EQ(r.help(18), "push.i: pushes the address held at address 28 ($t3), that of an array element, on the stack "
                          "(SP goes down by 4)");
}

TEST(line_help, names_the_cell_inside_an_array_and_a_real_and_the_result_slot) {
    const compiled r = compile_of(arrays);
    debug::code_line c;
    c.op = "write";
    c.suffix = 'i';
    // a[3] starts at 8; 16 is inside x, which starts at 12; 32 is no cell.
    c.operands = {"8"};
    EXPECT_EQ(r.help(c), "write.i: writes the integer at address 8 (a[3]) on a line of its own");
    c.operands = {"16"};
    EXPECT_EQ(r.help(c), "write.i: writes the integer at address 16 (x) on a line of its own");
    c.operands = {"32"};
    EXPECT_EQ(r.help(c), "write.i: writes the integer at address 32 on a line of its own");
    // A function's result slot read as it is: where the result goes.
    const compiled d = compile_of(recursive);
    debug::code_line push;
    push.op = "push";
    push.suffix = 'i';
    push.scope = "down";
    push.operands = {"BP+8"};
    EXPECT_EQ(d.help(push),
              "push.i: pushes the address held at BP+8 (down), where the result of down goes, on the stack (SP goes "
              "down by 4)");
}

TEST(line_help, is_empty_for_an_unknown_line_and_marks_a_missing_operand) {
    const std::vector<debug::storage_scope> scopes;
    const debug::storage_index none(scopes);
    debug::code_line c;
    EXPECT_EQ(debug::line_help(c, none), "");
    c.op = "halt";
    EXPECT_EQ(debug::line_help(c, none), "");
    c.op = "mov";
    c.suffix = 'i';
    c.operands = {"#1"};
    EXPECT_EQ(debug::line_help(c, none), "mov.i: copies the number 1 to ?");
}

}  // namespace
