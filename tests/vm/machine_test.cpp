// The loader and the machine driven directly: arithmetic at the edges,
// number text, input, memory bounds, step counting and traces.
#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>

#include "vm/loader.h"
#include "vm/machine.h"
#include "vm/numio.h"
#include "vm/trace.h"

namespace {

// What one program run left behind, filled in by run(). A load failure and a stop at run time both
// land in error and line; the load kind carries the prefix "load: ". After a normal exit line
// stays 0.
struct Outcome {
    std::string out;
    std::string error;  // empty when the program reached exit
    int line = 0;
    std::string trace;
    std::uint64_t steps = 0;
};

// Limits shared by the tests that do not care about them: 65536 bytes of memory, 4096 of them for
// the stack. Tests of exact addresses copy this and set memory to 1024, so that the top of memory
// is an easy number to check.
vm::machine_config small() {
    vm::machine_config c;
    c.memory = 1 << 16;
    c.stack = 1 << 12;
    c.max_steps = 1000000;  // a broken case fails instead of hanging
    return c;
}

// Loads and runs a program text and never lets a vm::stop escape, so a test can compare an
// expected failure like any other result. Output and trace produced before a stop at run time are
// kept.
Outcome run(const std::string& text, const std::string& input = "", vm::machine_config cfg = small(),
            bool trace = false) {
    Outcome r;
    vm::program prog;
    try {
        prog = vm::load_program(text);
    } catch (const vm::stop& e) {
        // A program that does not load never gets a machine, so out, trace and steps keep their
        // empty values. The prefix lets a test tell this case from the same kind of stop during
        // the run.
        r.error = "load: " + e.message;
        r.line = e.line;
        return r;
    }
    std::istringstream in(input);
    std::ostringstream out, tr;
    vm::trace_printer printer(prog, tr);
    {
        // The machine lives in its own block so that it is destroyed before out and tr are read
        // below; whatever it writes on its way out is then included. Without a trace request it
        // gets a null printer, and the trace stays empty.
        vm::machine m(prog, cfg, in, out, trace ? &printer : nullptr);
        try {
            m.run();
        } catch (const vm::stop& e) {
            r.error = e.message;
            r.line = e.line;
        }
        // Read after the catch, so a stopped program reports its steps too; the step limit test
        // depends on that.
        r.steps = m.steps();
    }
    r.out = out.str();
    r.trace = tr.str();
    return r;
}

// Output of one three-operand instruction on two immediates.
std::string op3(const std::string& op, const std::string& x, const std::string& y) {
    // The suffix of the operation also selects the write, so the result is printed in the type it
    // was computed in: add.r is followed by write.r.
    char t = op.back();
    Outcome r = run(op + " #" + x + ",#" + y + ",0\nwrite." + t + " 0\nexit\n");
    // Drops the newline that write adds, so expected values can be given bare. A stop gives
    // "error: " and its message instead of a number.
    return r.error.empty() ? r.out.substr(0, r.out.size() - 1) : "error: " + r.error;
}

// Unlike op3, this keeps the newline, because its callers also check that each value ends its
// line.
std::string write_real(const std::string& imm) {
    Outcome r = run("write.r #" + imm + "\nexit\n");
    return r.error.empty() ? r.out : "error: " + r.error;
}

// Results keep their low 32 bits, read as signed: 2147483647 * 2 is 2^32 - 2, which reads as -2,
// and 65536 * 65536 is 2^32, which leaves 0. Plain signed overflow would be undefined behaviour in
// C++.
TEST(IntegerArithmetic, WrapsModulo2To32) {
    EXPECT_EQ(op3("add.i", "2147483647", "1"), "-2147483648");
    EXPECT_EQ(op3("sub.i", "-2147483648", "1"), "2147483647");
    EXPECT_EQ(op3("mul.i", "65536", "65536"), "0");
    EXPECT_EQ(op3("mul.i", "2147483647", "2"), "-2");
    EXPECT_EQ(op3("sub.i", "0", "-2147483648"), "-2147483648");
}

// The remainder takes the sign of the dividend, so that quotient * divisor + remainder gives the
// dividend back: -7 div 2 is -3, and -3 * 2 + -1 is -7.
TEST(IntegerArithmetic, DivAndModTruncateTowardZero) {
    EXPECT_EQ(op3("div.i", "7", "2"), "3");
    EXPECT_EQ(op3("div.i", "-7", "2"), "-3");
    EXPECT_EQ(op3("div.i", "7", "-2"), "-3");
    EXPECT_EQ(op3("div.i", "-7", "-2"), "3");
    EXPECT_EQ(op3("mod.i", "7", "2"), "1");
    EXPECT_EQ(op3("mod.i", "-7", "2"), "-1");
    EXPECT_EQ(op3("mod.i", "7", "-2"), "1");
    EXPECT_EQ(op3("mod.i", "-7", "-2"), "-1");
}

// The true quotient, 2147483648, does not fit in 32 bits, and the plain C++ division is undefined
// and traps on x86. The quotient wraps and the remainder is 0. The last two checks change one
// operand each, so special handling that looks at only one of them would show up if it gave a
// wrong result.
TEST(IntegerArithmetic, MostNegativeDividedByMinusOne) {
    EXPECT_EQ(op3("div.i", "-2147483648", "-1"), "-2147483648");
    EXPECT_EQ(op3("mod.i", "-2147483648", "-1"), "0");
    EXPECT_EQ(op3("div.i", "-2147483648", "1"), "-2147483648");
    EXPECT_EQ(op3("div.i", "5", "-1"), "-5");
}

TEST(IntegerArithmetic, DivisionByZero) {
    EXPECT_EQ(op3("div.i", "1", "0"), "error: division by zero");
    EXPECT_EQ(op3("mod.i", "1", "0"), "error: division by zero");
}

TEST(RealArithmetic, Operations) {
    EXPECT_EQ(op3("add.r", "0.1", "0.2"), "0.30000000000000004");
    EXPECT_EQ(op3("sub.r", "1", "2.5"), "-1.5");
    EXPECT_EQ(op3("mul.r", "1e+200", "1e+200"), "inf");
    EXPECT_EQ(op3("div.r", "1", "3"), "0.3333333333333333");
    EXPECT_EQ(op3("mod.r", "7.5", "2"), "1.5");
    EXPECT_EQ(op3("mod.r", "-7.5", "2"), "-1.5");
    EXPECT_EQ(op3("div.r", "1", "0"), "error: division by zero");
    EXPECT_EQ(op3("div.r", "0", "-0"), "error: division by zero");
    EXPECT_EQ(op3("mod.r", "1", "0"), "error: division by zero");
}

// These are logical, not bitwise: -1 and 5 gives 1, where a bitwise and would give 5. An operand
// is true when it differs from zero, so 0.5 must not be truncated first, and nan counts as true.
TEST(Logic, AndOrGiveZeroOrOne) {
    EXPECT_EQ(op3("and.i", "3", "0"), "0");
    EXPECT_EQ(op3("and.i", "-1", "5"), "1");
    EXPECT_EQ(op3("or.i", "0", "0"), "0");
    EXPECT_EQ(op3("or.i", "0", "-3"), "1");
    EXPECT_EQ(op3("and.r", "0.5", "2"), "1.0");
    EXPECT_EQ(op3("and.r", "0.5", "0"), "0.0");
    EXPECT_EQ(op3("or.r", "0", "0"), "0.0");
    EXPECT_EQ(op3("or.r", "nan", "0"), "1.0");
}

// The range applies to the truncated value, so 2147483647.9 and -2147483648.9 still convert while
// 2147483648 does not. A nan fails every ordered comparison, so a check that only looks for too
// small or too large would let it through.
TEST(Conversions, RealToIntTruncatesAndChecksRange) {
    auto conv = [](const std::string& x) {
        Outcome r = run("realtoint.r #" + x + ",0\nwrite.i 0\nexit\n");
        return r.error.empty() ? r.out : "error: " + r.error;
    };
    EXPECT_EQ(conv("2.7"), "2\n");
    EXPECT_EQ(conv("-2.7"), "-2\n");
    EXPECT_EQ(conv("2147483647.9"), "2147483647\n");
    EXPECT_EQ(conv("-2147483648.9"), "-2147483648\n");
    EXPECT_EQ(conv("2147483648"), "error: real value 2147483648.0 out of integer range");
    EXPECT_EQ(conv("-1e+10"), "error: real value -10000000000.0 out of integer range");
    EXPECT_EQ(conv("nan"), "error: real value nan out of integer range");
    EXPECT_EQ(conv("-inf"), "error: real value -inf out of integer range");
    // The suffix names the type converted from, hence inttoreal.i here and realtoint.r above.
    EXPECT_EQ(run("inttoreal.i #-5,0\nwrite.r 0\nexit\n").out, "-5.0\n");
}

// The fewest digits that read back, fixed with a fraction from 1e-4 up to
// 1e16 and exponent form outside.
TEST(output_buffer, RealsInShortestRoundTripFormReadAsReals) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The cases sit on both sides of each change of form: 0.0001 against 1e-05, and
    // 9999999999999998.0, the last double below 1e16, against 1e16 itself. The smallest subnormal
    // and the largest finite double cover the ends of the range.
    const struct {
        double v;
        const char* text;
    } cases[] = {
        {100000.0, "100000.0"},
        {0.0001, "0.0001"},
        {1e-05, "1e-05"},
        {1e16, "1e+16"},
        {123456.0, "123456.0"},
        {-0.0, "-0.0"},
        {0.0, "0.0"},
        {0.1 + 0.2, "0.30000000000000004"},
        {2.5e-7, "2.5e-07"},
        {1.0 / 3, "0.3333333333333333"},
        {0.1, "0.1"},
        {-12.0, "-12.0"},
        {1234.5678, "1234.5678"},
        {0.00015, "0.00015"},
        {9999999999999998.0, "9999999999999998.0"},
        {1e15, "1000000000000000.0"},
        {1.5e300, "1.5e+300"},
        {-1e21, "-1e+21"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {inf, "inf"},
        {-inf, "-inf"},
        {nan, "nan"},
        // x86 computes a NaN with the sign bit set; the sign means nothing.
        {-nan, "nan"},
    };
    for (const auto& c : cases) {
        char buf[32];
        // The string is built from the extent that format_real returns, so no terminating zero is
        // needed in buf. The longest finite form, such as -1.7976931348623157e+308, takes 24
        // characters.
        EXPECT_EQ(std::string(buf, vm::format_real(c.v, buf)), c.text) << c.text;
    }
    // write.r prints the same text, one value a line.
    EXPECT_EQ(write_real("100000"), "100000.0\n");
    // The text written is made from the value, not copied from the source: e-7 comes back as e-07.
    EXPECT_EQ(write_real("2.5e-7"), "2.5e-07\n");
}

// With a nan operand only jne jumps. So jge cannot be done as "not jl", nor jle as "not jg": both
// would jump here.
TEST(Compare, RealsFollowIeee) {
    const std::string prog = "J.r #nan,#nan,#yes\nwrite.i #0\nexit\nyes:\nwrite.i #1\nexit\n";
    auto taken = [&](const std::string& j) {
        std::string p = prog;
        // The J that opens the program is only a placeholder; the one character is replaced by the
        // whole mnemonic, giving for example je.r. The program prints 1 when the jump is taken and
        // 0 when it falls through.
        p.replace(0, 1, j);
        return run(p).out;
    };
    EXPECT_EQ(taken("je"), "0\n");
    EXPECT_EQ(taken("jne"), "1\n");
    EXPECT_EQ(taken("jg"), "0\n");
    EXPECT_EQ(taken("jge"), "0\n");
    EXPECT_EQ(taken("jl"), "0\n");
    EXPECT_EQ(taken("jle"), "0\n");
}

TEST(Compare, IntegersAllSix) {
    auto taken = [](const std::string& j, const std::string& x, const std::string& y) {
        return run(j + ".i #" + x + ",#" + y + ",#yes\nwrite.i #0\nexit\nyes:\nwrite.i #1\nexit\n").out == "1\n";
    };
    EXPECT_TRUE(taken("je", "3", "3"));
    EXPECT_FALSE(taken("je", "3", "4"));
    EXPECT_TRUE(taken("jne", "3", "4"));
    EXPECT_TRUE(taken("jg", "4", "-3"));
    EXPECT_FALSE(taken("jg", "4", "4"));
    EXPECT_TRUE(taken("jge", "4", "4"));
    // Catches a comparison done by subtracting: the 32-bit difference of these two wraps to 1,
    // which would make the smaller number look larger.
    EXPECT_TRUE(taken("jl", "-2147483648", "2147483647"));
    EXPECT_FALSE(taken("jl", "4", "4"));
    EXPECT_TRUE(taken("jle", "4", "4"));
    EXPECT_FALSE(taken("jle", "5", "4"));
}

// Any run of blanks, tabs and newlines separates numbers, so reads need not match input lines. A
// real read accepts an integer form, a leading plus and an exponent. The real cells are 8 apart
// because a real takes 8 bytes.
TEST(Input, ReadsWhitespaceSeparatedNumbers) {
    Outcome r = run("read.i 0\nread.i 4\nread.r 8\nread.r 16\nread.r 24\n"
                "write.i 0\nwrite.i 4\nwrite.r 8\nwrite.r 16\nwrite.r 24\nexit\n",
                "  42\n\t-7 1e3\n+2.5 7\n");
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.out, "42\n-7\n1000.0\n2.5\n7.0\n");
}

// A whole word is taken and must be a number in full: 4x is refused, not read as 4 with x left
// over. An integer out of range gets the same message as a malformed one, and input of blanks
// alone counts as ended.
TEST(Input, BadNumbersAndEndOfInput) {
    EXPECT_EQ(run("read.i 0\nexit\n", "4x").error, "invalid integer 4x in input");
    EXPECT_EQ(run("read.i 0\nexit\n", "2.5").error, "invalid integer 2.5 in input");
    EXPECT_EQ(run("read.i 0\nexit\n", "2147483648").error, "invalid integer 2147483648 in input");
    EXPECT_EQ(run("read.i 0\nexit\n", "-2147483648").error, "");
    EXPECT_EQ(run("read.r 0\nexit\n", "1.5.2").error, "invalid real number 1.5.2 in input");
    EXPECT_EQ(run("read.r 0\nexit\n", "   \n").error, "read past the end of input");
    Outcome r = run("read.i 0\nwrite.i 0\nread.i 0\nexit\n", "5");
    EXPECT_EQ(r.out, "5\n");
    EXPECT_EQ(r.error, "read past the end of input");
    EXPECT_EQ(r.line, 3);
}

// The whole value must fit, not just its first byte: with 1024 bytes the last address is 1020 for
// a 4-byte integer and 1016 for an 8-byte real. Direct, indirect and BP-relative operands are all
// held to this.
TEST(Memory, BoundsAreExact) {
    vm::machine_config c = small();
    c.memory = 1024;
    c.stack = 256;
    EXPECT_EQ(run("mov.i #1,1020\nexit\n", "", c).error, "");
    EXPECT_EQ(run("mov.i #1,1021\nexit\n", "", c).error, "address 1021 outside memory");
    EXPECT_EQ(run("mov.r #1,1016\nexit\n", "", c).error, "");
    EXPECT_EQ(run("mov.r #1,1017\nexit\n", "", c).error, "address 1017 outside memory");
    EXPECT_EQ(run("mov.i -4,0\nexit\n", "", c).error, "address -4 outside memory");
    EXPECT_EQ(run("mov.i #2000,0\nmov.i #5,*0\nexit\n", "", c).error, "address 2000 outside memory");
    // BP starts at the top of memory, so BP+0 is just outside.
    EXPECT_EQ(run("mov.i #1,BP+0\nexit\n", "", c).error, "address 1024 outside memory");
    EXPECT_EQ(run("mov.i #1,BP-4\nwrite.i 1020\nexit\n", "", c).out, "1\n");
}

// Addresses need no alignment. The read at address 1 also takes byte 4, which nothing has written
// yet, so the result relies on memory starting as zeros. The pointer in cell 8 is an integer even
// when mov.r stores a real through it.
TEST(Memory, LittleEndianAndIndirect) {
    Outcome r = run("mov.i #258,0\nmov.i 1,4\nwrite.i 4\n"
                "mov.i #100,8\nmov.i #7,*8\nwrite.i 100\nmov.r #2.5,*8\nwrite.r 100\nexit\n");
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.out, "1\n7\n2.5\n");  // 258 is bytes 02 01 00 00, so address 1 holds 1
}

// Only a number is computed, nothing is accessed, so #BP+4 may give 1028 although memory ends at
// 1024.
TEST(Memory, AddressImmediateIsBpPlusOffset) {
    vm::machine_config c = small();
    c.memory = 1024;
    c.stack = 256;
    Outcome r = run("mov.i #BP-20,0\nwrite.i 0\nadd.i #BP+4,#0,0\nwrite.i 0\nexit\n", "", c);
    EXPECT_EQ(r.out, "1004\n1028\n");
}

// Inside p, with memory ending at 1024, the argument 40 is at 1020, the return address at 1016 and
// the saved BP at 1012, where BP now points. Hence BP+4 is the return address and BP+8 the
// argument, and *BP+8 stores to address 40. Return addresses count instructions from 0, without
// labels. The final 1024 shows that leave restored BP.
TEST(Stack, PushEnterLeaveReturn) {
    vm::machine_config c = small();
    c.memory = 1024;
    c.stack = 256;
    // p: stores 9 through its one parameter, then returns.
    const std::string prog = "jump.i #main\n"
                             "p:\n"
                             "enter.i #8\n"
                             "write.i BP+4\n"    // return address: instruction 8, the incsp
                             "mov.i #9,*BP+8\n"
                             "leave\n"
                             "return\n"
                             "main:\n"
                             "push.i #40\n"
                             "call.i #p\n"
                             "incsp.i #4\n"
                             "write.i 40\n"
                             "write.i #BP+0\n"
                             "exit\n";
    Outcome r = run(prog, "", c);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.out, "8\n9\n1024\n");
}

// Eight bytes of stack hold exactly two pushes. enter first saves BP in 4 bytes, so it has room
// for 4 more: enter.i #4 fits and #5 does not. Moving SP with incsp is checked at both ends.
TEST(Stack, OverflowBelowTheStack) {
    vm::machine_config c = small();
    c.memory = 1024;
    c.stack = 8;
    EXPECT_EQ(run("push.i #1\npush.i #2\nexit\n", "", c).error, "");
    Outcome r = run("push.i #1\npush.i #2\npush.i #3\nexit\n", "", c);
    EXPECT_EQ(r.error, "stack overflow");
    EXPECT_EQ(r.line, 3);
    EXPECT_EQ(run("enter.i #4\nexit\n", "", c).error, "");
    EXPECT_EQ(run("enter.i #5\nexit\n", "", c).error, "stack overflow");
    EXPECT_EQ(run("incsp.i #-9\nexit\n", "", c).error, "stack overflow");
    EXPECT_EQ(run("incsp.i #4\nexit\n", "", c).error, "stack pointer 1028 above the top of memory");
}

// One past the last instruction is accepted as a return address, so that failure is reported
// afterwards, at the last instruction's line. Anything further, or negative, fails at the return
// itself.
TEST(Control, ReturnToNonInstruction) {
    Outcome r = run("push.i #3\nreturn\nexit\n");
    EXPECT_EQ(r.error, "ran past the last instruction");  // index 3 is just past the end
    EXPECT_EQ(r.line, 3);
    r = run("push.i #4\nreturn\nexit\n");
    EXPECT_EQ(r.error, "return address 4 is not an instruction");
    EXPECT_EQ(r.line, 2);
    EXPECT_EQ(run("push.i #-1\nreturn\nexit\n").error, "return address -1 is not an instruction");
}

// The line reported is that of the last instruction, not of the labels, blanks or comments after
// it. A label at the very end is a valid jump target; the stop comes only when control gets there.
TEST(Control, RunningPastTheEnd) {
    Outcome r = run("mov.i #1,0\n\nlast:\n; nothing follows\n");
    EXPECT_EQ(r.error, "ran past the last instruction");
    EXPECT_EQ(r.line, 1);
    r = run("jump.i #last\nexit\nlast:\n");
    EXPECT_EQ(r.error, "ran past the last instruction");
}

TEST(Control, StepLimit) {
    vm::machine_config c = small();
    c.max_steps = 5;
    Outcome r = run("top:\nadd.i 0,#1,0\njump.i #top\n", "", c);
    EXPECT_EQ(r.error, "step limit of 5 steps exceeded");
    EXPECT_EQ(r.line, 3);  // add, jump, add, jump, add: the sixth step is the jump
    EXPECT_EQ(r.steps, 5u);
    // A program that needs exactly the limit still finishes, its exit included; only a step beyond
    // it stops the run.
    c.max_steps = 3;
    EXPECT_EQ(run("mov.i #1,0\nwrite.i 0\nexit\n", "", c).error, "");
}

// The first mov, then sub and jg for each of 3, 2 and 1, then the exit, which counts as a step: 8
// in all.
TEST(Control, CountsSteps) {
    Outcome r = run("mov.i #3,0\ntop:\nsub.i 0,#1,0\njg.i 0,#0,#top\nexit\n");
    EXPECT_EQ(r.steps, 1u + 3 * 2 + 1);
}

TEST(Load, Errors) {
    auto load = [](const std::string& text) {
        Outcome r = run(text);
        return std::to_string(r.line) + ": " + r.error;
    };
    EXPECT_EQ(load("exit\nfoo.i 0\n"), "2: load: unknown instruction foo.i");
    EXPECT_EQ(load("mov 0,4\n"), "1: load: unknown instruction mov");
    EXPECT_EQ(load("jump.r #a\na:\n"), "1: load: unknown instruction jump.r");
    EXPECT_EQ(load("exit\nmov.i 0,#4\n"), "2: load: immediate #4 used as a destination");
    EXPECT_EQ(load("read.r #4\n"), "1: load: immediate #4 used as a destination");
    EXPECT_EQ(load("add.i 0,4,#BP-4\n"), "1: load: immediate #BP-4 used as a destination");
    EXPECT_EQ(load("jump.i 4\n"), "1: load: target 4 of jump.i is not a label");
    EXPECT_EQ(load("je.i 0,4,#8\n"), "1: load: target #8 of je.i is not a label");
    EXPECT_EQ(load("call.i #BP-4\n"), "1: load: target #BP-4 of call.i is not a label");
    EXPECT_EQ(load("mov.i #2.5,0\n"), "1: load: real immediate #2.5 in an integer instruction");
    EXPECT_EQ(load("push.i #1e-05\n"), "1: load: real immediate #1e-05 in an integer instruction");
    EXPECT_EQ(load("inttoreal.i #inf,0\n"), "1: load: real immediate #inf in an integer instruction");
    EXPECT_EQ(load("mov.i #4294967296,0\n"), "1: load: integer immediate #4294967296 out of range");
    EXPECT_EQ(load("exit\n\njump.i #nowhere\n"), "3: load: undefined label nowhere");
    // Its first use is named, not a later one nor the end of the file.
    EXPECT_EQ(load("jl.i 0,4,#gone\nexit\njump.i #gone\nexit\n"), "1: load: undefined label gone");
    EXPECT_EQ(load("a:\nexit\n a: \n"), "3: load: duplicate label a");
    EXPECT_EQ(load("mov.i 0\n"), "1: load: mov.i takes 2 operands, not 1");
    EXPECT_EQ(load("exit 0\n"), "1: load: exit takes 0 operands, not 1");
    EXPECT_EQ(load("mov.i 0,,4\n"), "1: load: mov.i takes 2 operands, not 3");
    // The trailing comma makes a second, empty operand, so the count is right and the empty one is
    // reported. In the case above, the empty operand is counted too, and the wrong total of 3 is
    // reported first.
    EXPECT_EQ(load("mov.i 0,\n"), "1: load: missing operand of mov.i");
    EXPECT_EQ(load("mov.i BX+4,0\n"), "1: load: malformed operand BX+4");
    EXPECT_EQ(load("mov.i BP*4,0\n"), "1: load: malformed operand BP*4");
    EXPECT_EQ(load("mov.i **4,0\n"), "1: load: malformed operand **4");
    EXPECT_EQ(load("push.i #main\nmain:\n"), "1: load: label #main used as a value");
    EXPECT_EQ(load("mov.r #BP-4,0\n"), "1: load: address #BP-4 used as a real value");
    EXPECT_EQ(load("1abc:\n"), "1: load: malformed label 1abc:");
}

// Indentation, padding between columns, comments after an instruction and whole comment lines must
// all be skipped. Exponent and infinity immediates are accepted in real instructions.
TEST(Load, AcceptsTheCompilersNotation) {
    Outcome r = run("        jump.i  #lab0                   ;jump.i  lab0\n"
                "lab0:\n"
                "        mov.r   #1.23457e+06,0          ;mov.r   1.23457e+06,x\n"
                "        write.r 0                       ;write.r x\n"
                "        mov.r   #-inf,0\n"
                "        write.r 0\n"
                "; a comment line\n"
                "        exit                            ;exit    \n");
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.out, "1234570.0\n-inf\n");
}

// The instruction's type decides how an immediate is read, not its spelling: #2 in add.r is the
// real 2.0.
TEST(Load, RealInstructionsReadIntegerLookingImmediatesAsReals) {
    EXPECT_EQ(run("add.r #2,#0.5,0\nwrite.r 0\nexit\n").out, "2.5\n");
    EXPECT_EQ(run("je.r #0,#0,#z\nexit\nz:\nwrite.i #1\nexit\n").out, "1\n");
}

TEST(Trace, ShowsLineTextAndWrittenValues) {
    vm::machine_config c = small();
    c.memory = 1024;
    c.stack = 256;
    Outcome r = run("jump.i #lab0   ;jump.i lab0\n"
                "p:\n"
                "enter.i #4\n"
                "mov.r #2.5,*BP+8\n"
                "leave\n"
                "return\n"
                "lab0:\n"
                "push.i #16\n"
                "call.i #p\n"
                "incsp.i #4\n"
                "jne.r 16,#2.5,#lab0\n"
                "write.r 16\n"
                "exit\n",
                "", c, true);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.out, "2.5\n");
    EXPECT_EQ(r.trace,
              "line 1: jump.i #lab0  ;jump.i lab0\n"
              "line 8: push.i #16  | [1020]=16\n"
              "line 9: call.i #p  | [1016]=7\n"
              "line 3: enter.i #4  | [1012]=1024  BP=1012  SP=1008\n"
              "line 4: mov.r #2.5,*BP+8  | [16]=2.5\n"
              "line 5: leave  | SP=1016  BP=1024\n"
              "line 6: return  | SP=1020\n"
              "line 10: incsp.i #4  | SP=1024\n"
              "line 11: jne.r 16,#2.5,#lab0  | not taken\n"
              "line 12: write.r 16  | output 2.5\n"
              "line 13: exit\n");
}

// The instruction that fails is still shown, but with no effects after it, since it wrote nothing.
TEST(Trace, EndsWithTheFailingInstruction) {
    Outcome r = run("mov.i #0,0\ndiv.i #1,0,4\nexit\n", "", small(), true);
    EXPECT_EQ(r.error, "division by zero");
    EXPECT_EQ(r.trace, "line 1: mov.i #0,0  | [0]=0\nline 2: div.i #1,0,4\n");
}

}  // namespace
