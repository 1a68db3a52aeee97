// Checked runs from source: each check stops the run at the source line of
// the fault, in the program's names, with the call chain and status 3; the
// same program run with --unchecked gives the silent answer it gave before
// the checks.  Correct programs near each check's edge run as unchecked.
// Usage: vm_checks_test MINIPAS_VM [gtest options]
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "process.h"

namespace fs = std::filesystem;

namespace {

std::string vm_path;

struct Checked {
    const char* name;
    std::string text;
    std::string out;        // what the checked run writes before it stops
    std::string err;        // its error line and call chain; empty for a clean run
    std::string unchecked;  // what the run with --unchecked writes, with status 0
};

void PrintTo(const Checked& c, std::ostream* os) { *os << c.name; }

// A main program on two integers, x and y, at 0 and 4; its temporaries
// follow them from 8.  Line 4 sets x, line 5 sets y, line 6 writes y.
std::string two_integers(const std::string& set_x, const std::string& set_y) {
    return "program o(input, output);\nvar x, y: integer;\nbegin\n  x := " + set_x + ";\n  y := " + set_y +
           ";\n  write(y)\nend.\n";
}

std::string main_error(const std::string& message, int line, int assembly_line) {
    return "Runtime error: " + message + " at line " + std::to_string(line) + " (assembly line " +
           std::to_string(assembly_line) + ")\n  in the main program\n";
}

std::vector<Checked> cases() {
    return {
        // The off-by-one: a[6] is where limit is (a at 0..19, limit at 20).
        // Line 1 jumps to lab0 (line 2); line 3 sets limit; line 4 takes
        // the low bound off the index.
        {"index_in_main",
         "program a(input, output);\n"
         "var a: array [1..5] of integer;\n"
         "var limit: integer;\n"
         "begin\n"
         "  limit := 5;\n"
         "  a[6] := 600;\n"
         "  write(limit)\n"
         "end.\n",
         "", main_error("index 6 is outside a[1..5]", 6, 4), "600\n"},
        // One below the low bound: a[0] is limit (limit at 0, a at 4..23).
        {"index_below_the_low_bound",
         "program l(input, output);\n"
         "var limit: integer;\n"
         "var a: array [1..5] of integer;\n"
         "begin\n"
         "  limit := 5;\n"
         "  a[0] := 600;\n"
         "  write(limit)\n"
         "end.\n",
         "", main_error("index 0 is outside a[1..5]", 6, 4), "600\n"},
        // Read, two calls deep: a[4] is r (a at 0..11, r at 12).  inner's
        // label and enter are lines 2 and 3; the index is taken at line 4.
        {"index_two_calls_deep",
         "program b(input, output);\n"
         "var a: array [1..3] of integer;\n"
         "var r: integer;\n"
         "procedure inner(k: integer);\n"
         "begin\n"
         "  r := a[k]\n"
         "end;\n"
         "procedure outer(n: integer);\n"
         "begin\n"
         "  inner(n + 1)\n"
         "end;\n"
         "begin\n"
         "  r := 7;\n"
         "  outer(3);\n"
         "  write(r)\n"
         "end.\n",
         "",
         "Runtime error: index 4 is outside a[1..3] at line 6 (assembly line 4)\n"
         "  in procedure inner, called at line 10\n"
         "  in procedure outer, called at line 14\n"
         "  in the main program\n",
         "7\n"},
        // An array parameter: x[5] is s, after v.
        {"index_of_array_parameter",
         "program c(input, output);\n"
         "var v: array [1..4] of integer;\n"
         "var s: integer;\n"
         "procedure fill(x: array [1..4] of integer; n: integer);\n"
         "begin\n"
         "  x[n] := n\n"
         "end;\n"
         "begin\n"
         "  s := 9;\n"
         "  fill(v, 5);\n"
         "  write(s)\n"
         "end.\n",
         "",
         "Runtime error: index 5 is outside x[1..4] at line 6 (assembly line 4)\n"
         "  in procedure fill, called at line 10\n"
         "  in the main program\n",
         "5\n"},
        // t[1] := 4 is lines 4-7 (index, scale, address, store); the reads
        // of t[1] and t[2] take lines 8-13, and their sum line 14.  Fresh
        // stack memory holds 0.
        {"local_element_read_before_written",
         "program d(input, output);\n"
         "var r: integer;\n"
         "procedure p;\n"
         "var t: array [1..3] of integer;\n"
         "begin\n"
         "  t[1] := 4;\n"
         "  r := t[1] + t[2]\n"
         "end;\n"
         "begin\n"
         "  p;\n"
         "  write(r)\n"
         "end.\n",
         "",
         "Runtime error: element t[2] of procedure p is used before it has a value at line 7 (assembly line 14)\n"
         "  in procedure p, called at line 10\n"
         "  in the main program\n",
         "4\n"},
        // The frame's one local is its lowest word: the word SP points at
        // after enter.  p is lines 2-6 (r := c is line 4); the call is 8.
        {"local_at_the_bottom_of_the_frame",
         "program h(input, output);\n"
         "var r: integer;\n"
         "procedure p;\n"
         "var c: integer;\n"
         "begin\n"
         "  r := c\n"
         "end;\n"
         "begin\n"
         "  p;\n"
         "  write(r)\n"
         "end.\n",
         "",
         "Runtime error: local variable c of procedure p is used before it has a value at line 6 (assembly line 4)\n"
         "  in procedure p, called at line 9\n"
         "  in the main program\n",
         "0\n"},
        // outer's unset c read in inner through its parameter: the cell is
        // found by following inner's saved frame pointer back to outer's
        // frame.  inner is lines 2-6, outer 7-13 (the call at 10).
        {"local_read_through_a_parameter",
         "program j(input, output);\n"
         "var r: integer;\n"
         "procedure inner(x: integer);\n"
         "begin\n"
         "  r := x\n"
         "end;\n"
         "procedure outer;\n"
         "var c: integer;\n"
         "begin\n"
         "  inner(c)\n"
         "end;\n"
         "begin\n"
         "  outer;\n"
         "  write(r)\n"
         "end.\n",
         "",
         "Runtime error: local variable c of procedure outer is used before it has a value at line 5 (assembly line 4)\n"
         "  in procedure inner, called at line 10\n"
         "  in procedure outer, called at line 13\n"
         "  in the main program\n",
         "0\n"},
        // The second call finds the first call's c in the same place.  The
        // test is lines 4-9, the jump to the else part 10, c := 0 11, the
        // jump past the else part 12, its labels 13 and 14; c + 1 is 15.
        {"local_set_in_an_earlier_call",
         "program e(input, output);\n"
         "var r: integer;\n"
         "procedure count(first: integer);\n"
         "var c: integer;\n"
         "begin\n"
         "  if first = 1 then c := 0 else begin end;\n"
         "  c := c + 1;\n"
         "  r := c\n"
         "end;\n"
         "begin\n"
         "  count(1);\n"
         "  write(r);\n"
         "  count(0);\n"
         "  write(r)\n"
         "end.\n",
         "1\n",
         "Runtime error: local variable c of procedure count is used before it has a value at line 7 (assembly line "
         "15)\n"
         "  in procedure count, called at line 13\n"
         "  in the main program\n",
         "1\n2\n"},
        // sign is lines 2-16; the main program's label is 17.  The first
        // call is lines 18-23 (the 5 copied to $t0), the write 24; the
        // second call is lines 25-29 (-5 into $t2) and the use of its
        // result, $t3, line 30.  An unset result reads 0.
        {"function_result_on_one_path",
         "program f(input, output);\n"
         "var r: integer;\n"
         "function sign(x: integer): integer;\n"
         "begin\n"
         "  if x > 0 then sign := 1 else begin end\n"
         "end;\n"
         "begin\n"
         "  r := sign(5);\n"
         "  write(r);\n"
         "  r := sign(-5);\n"
         "  write(r)\n"
         "end.\n",
         "1\n", main_error("function sign ended without a result", 10, 30), "1\n0\n"},
        // A local with the function's name takes the assignment, so the
        // result is never set.  f is lines 2-6; the call 8-12, the use 13.
        {"function_result_hidden_by_a_local",
         "program g(input, output);\n"
         "var r: integer;\n"
         "function f(x: integer): integer;\n"
         "var f: integer;\n"
         "begin\n"
         "  f := x\n"
         "end;\n"
         "begin\n"
         "  r := f(3);\n"
         "  write(r)\n"
         "end.\n",
         "", main_error("function f ended without a result", 9, 13), "0\n"},
        // A local of the caller read through a parameter, before it is set:
        // inner's read of k is assembly line 4.
        {"caller_local_read_through_a_parameter",
         "program v(input, output);\n"
         "var r: integer;\n"
         "procedure inner(k: integer);\n"
         "begin\n"
         "  r := k\n"
         "end;\n"
         "procedure outer;\n"
         "var c: integer;\n"
         "begin\n"
         "  inner(c)\n"
         "end;\n"
         "begin\n"
         "  r := 1;\n"
         "  outer;\n"
         "  write(r)\n"
         "end.\n",
         "",
         "Runtime error: local variable c of procedure outer is used before it has a value at line 5 (assembly line 4)\n"
         "  in procedure inner, called at line 10\n"
         "  in procedure outer, called at line 14\n"
         "  in the main program\n",
         "0\n"},
        // Each call reads the c its caller set, at the same place in an
        // older frame, before and after its own call: no fault.
        {"locals_of_outer_calls_read_through_parameters",
         "program w(input, output);\n"
         "var r: integer;\n"
         "procedure down(n: integer);\n"
         "var c: integer;\n"
         "begin\n"
         "  if n > 0 then begin c := n - 1; down(c); r := r + c end else r := r + 100\n"
         "end;\n"
         "begin\n"
         "  r := 0;\n"
         "  down(3);\n"
         "  write(r)\n"
         "end.\n",
         "103\n", "", "103\n"},
        // Inside the function, its own unset result read.
        {"function_result_read_inside",
         "program w(input, output);\n"
         "var r: integer;\n"
         "function twice(x: integer): integer;\n"
         "begin\n"
         "  twice := twice + x\n"
         "end;\n"
         "begin\n"
         "  r := twice(2);\n"
         "  write(r)\n"
         "end.\n",
         "",
         "Runtime error: the result of function twice is used before it has a value at line 5 (assembly line 4)\n"
         "  in function twice, called at line 8\n"
         "  in the main program\n",
         "2\n"},
        // Integer overflow in each operation.  x := 2147483647 is line 3.
        {"overflow_add", two_integers("2147483647", "x + 1"), "",
         main_error("integer overflow in 2147483647 + 1", 5, 4), "-2147483648\n"},
        // -2147483647 is a negation (line 3) and a move (line 4).
        {"overflow_subtract", two_integers("-2147483647", "x - 2"), "",
         main_error("integer overflow in -2147483647 - 2", 5, 5), "2147483647\n"},
        {"overflow_multiply", two_integers("65536", "x * x"), "", main_error("integer overflow in 65536 * 65536", 5, 4),
         "0\n"},
        // x := -2147483647 - 1 is lines 3-5.
        {"overflow_negate", two_integers("-2147483647 - 1", "-x"), "",
         main_error("integer overflow in -(-2147483648)", 5, 6), "-2147483648\n"},
        // (-1) is line 6, the division 7.
        {"overflow_divide", two_integers("-2147483647 - 1", "x div (-1)"), "",
         main_error("integer overflow in -2147483648 div -1", 5, 7), "-2147483648\n"},
        {"overflow_divide_with_slash", two_integers("-2147483647 - 1", "x / (-1)"), "",
         main_error("integer overflow in -2147483648 div -1", 5, 7), "-2147483648\n"},
        // Real overflow: p at 0, q at 8; p := 1e300 is line 3.
        {"real_overflow",
         "program r(input, output);\nvar p, q: real;\nbegin\n  p := 1e300;\n  q := p * p;\n  write(q)\nend.\n", "",
         main_error("real overflow in 1e+300 * 1e+300", 5, 4), "inf\n"},
        {"real_overflow_in_addition",
         "program r(input, output);\nvar p, q: real;\nbegin\n  p := 1e308;\n  q := p + p;\n  write(q)\nend.\n", "",
         main_error("real overflow in 1e+308 + 1e+308", 5, 4), "inf\n"},
        // 0.0 - p is line 4, its difference less p line 5.
        {"real_overflow_in_subtraction",
         "program r(input, output);\nvar p, q: real;\nbegin\n  p := 1e308;\n  q := 0.0 - p - p;\n  write(q)\nend.\n",
         "", main_error("real overflow in -1e+308 - 1e+308", 5, 5), "-inf\n"},
        {"real_overflow_in_division",
         "program r(input, output);\nvar p, q: real;\nbegin\n  p := 1e300;\n  q := p / 1e-300;\n  write(q)\nend.\n",
         "", main_error("real overflow in 1e+300 / 1e-300", 5, 4), "inf\n"},

        // No false alarm at the edges.  The remainder by -1 is 0 and fits.
        {"remainder_by_minus_one_fits", two_integers("-2147483647 - 1", "x mod (-1)"), "0\n", "", "0\n"},
        {"largest_sum_fits", two_integers("2147483646", "x + 1"), "2147483647\n", "", "2147483647\n"},
        // An infinite literal is no overflow, nor what is made of it.
        {"infinite_literal_is_no_overflow",
         "program i(input, output);\nvar p: real;\nbegin\n  p := 1e400;\n  write(p * 2.0, 0.0 - p)\nend.\n",
         "inf\n-inf\n", "", "inf\n-inf\n"},
        // Every index of both bounds, globals read before any write (they
        // are 0), a local written through a parameter before it is read, a
        // result set on every path, and a result passed on unread.
        {"edges_that_are_correct",
         "program k(input, output);\n"
         "var a: array [0..2] of integer;\n"
         "var g, s: integer;\n"
         "procedure setto(x: integer; v: integer);\n"
         "begin\n"
         "  x := v\n"
         "end;\n"
         "function pick(c: integer): integer;\n"
         "begin\n"
         "  if c > 0 then pick := 1 else pick := 2\n"
         "end;\n"
         "procedure ignore(z: integer);\n"
         "begin\n"
         "  z := 5\n"
         "end;\n"
         "procedure p;\n"
         "var loc: integer;\n"
         "begin\n"
         "  setto(loc, 3);\n"
         "  write(loc + g)\n"
         "end;\n"
         "begin\n"
         "  a[0] := 1;\n"
         "  a[1] := 2;\n"
         "  a[2] := 3;\n"
         "  s := a[0] + a[1] + a[2];\n"
         "  write(s, g);\n"
         "  p;\n"
         "  write(pick(1), pick(0));\n"
         "  ignore(pick(1))\n"
         "end.\n",
         "6\n0\n3\n1\n2\n", "", "6\n0\n3\n1\n2\n"},
    };
}

class CheckedRun : public testing::TestWithParam<Checked> {};

TEST_P(CheckedRun, StopsAtTheFaultAndUncheckedDoesNot) {
    const Checked& c = GetParam();
    vmtest::scratch_dir dir;
    std::string name = std::string(c.name) + ".pas";
    std::ofstream(fs::path(dir) / name, std::ios::binary) << c.text;
    // The runs alone: some of these programs draw a warning as well.
    const std::string vm =
        "cd " + vmtest::quote(fs::path(dir).string()) + " && " + vmtest::quote(vm_path) + " --no-warnings";

    vmtest::Result checked = vmtest::run(vm + " " + vmtest::quote(name), "", dir);
    EXPECT_EQ(checked.out, c.out);
    EXPECT_EQ(checked.err, c.err);
    EXPECT_EQ(checked.status, c.err.empty() ? 0 : 3);

    vmtest::Result unchecked = vmtest::run(vm + " --unchecked " + vmtest::quote(name), "", dir);
    EXPECT_EQ(unchecked.out, c.unchecked);
    EXPECT_EQ(unchecked.err, "");
    EXPECT_EQ(unchecked.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Vm, CheckedRun, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Checked>& i) { return std::string(i.param.name); });

// Reals read from the input may be infinite: what is made of them is no
// overflow.  A run from an assembly file is never checked: it has no names.
TEST(CheckedRun, InfiniteInputAndAssemblyFilesRunUnchecked) {
    vmtest::scratch_dir dir;
    const std::string cd = "cd " + vmtest::quote(fs::path(dir).string()) + " && ";
    std::ofstream(fs::path(dir) / "in.pas") << "program n(input, output);\nvar p: real;\nbegin\n  read(p);\n"
                                               "  write(p * 2.0)\nend.\n";
    vmtest::Result r = vmtest::run(cd + vmtest::quote(vm_path) + " in.pas", "inf\n", dir);
    EXPECT_EQ(r.out, "inf\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);

    // 2147483647 + 1 wraps, as the assembly says nothing of checks.
    std::ofstream(fs::path(dir) / "wrap.asm") << "mov.i #2147483647,0\nadd.i 0,#1,0\nwrite.i 0\nexit\n";
    r = vmtest::run(cd + vmtest::quote(vm_path) + " wrap.asm", "", dir);
    EXPECT_EQ(r.out, "-2147483648\n");
    EXPECT_EQ(r.status, 0);
}

// Entering a frame costs the same whatever its size: 300,000 calls of a
// procedure with a 15.6 MB local array (5.4 million steps) run checked in a
// few hundredths of a CPU second; marking each frame word by word took 14.
// The limit of 4 CPU seconds leaves room for a slow machine.
TEST(CheckedRun, AFrameOfAnySizeIsEnteredAtOnce) {
    vmtest::scratch_dir dir;
    std::ofstream(fs::path(dir) / "big.pas") << "program big(input, output);\nvar i, s: integer;\nprocedure p;\n"
                                                "var a: array [1..3900000] of integer;\nbegin\n  a[1] := i;\n"
                                                "  s := a[1] + a[3900000]\nend;\nbegin\n  i := 0;\n  s := 0;\n"
                                                "  while i < 300000 do\n  begin\n    p;\n    i := i + 1\n  end;\n"
                                                "  write(s)\nend.\n";
    auto run_big = [&] {
        return vmtest::run("cd " + vmtest::quote(fs::path(dir).string()) + " && ulimit -t 4 && " +
                               vmtest::quote(vm_path) + " --stack 32M big.pas",
                           "", dir);
    };
    vmtest::Result r = run_big();
    // The last element is read before it is set, in the first call.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.substr(0, r.err.find(" at line")),
              "Runtime error: element a[3900000] of procedure p is used before it has a value");
    EXPECT_EQ(r.status, 3);
    std::string text = vmtest::slurp(fs::path(dir) / "big.pas");
    text.replace(text.find(" + a[3900000]"), 13, "");
    std::ofstream(fs::path(dir) / "big.pas") << text;
    r = run_big();
    EXPECT_EQ(r.out, "299999\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

// A checked run stays inside --memory: ten million function results left
// unset and dropped, a hundred thousand calls deep, keep no record of their
// own (each is marked in its word of memory).  The run needs about 50 MB of
// address space with 16 MB of memory; a record growing by 4 bytes a
// dropped result would take it past the limit of 64 MB.
TEST(CheckedRun, DroppedResultsStayInsideTheMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers cannot run under an address-space limit";
#endif
    vmtest::scratch_dir dir;
    std::ofstream(fs::path(dir) / "drop.pas") << "program d(input, output);\nvar i: integer;\n"
                                                 "function f(k: integer): integer;\nbegin\n  k := k\nend;\n"
                                                 "procedure ignore(v: integer);\nbegin\n  i := i\nend;\n"
                                                 "procedure down(n: integer);\nbegin\n  ignore(f(n));\n"
                                                 "  if n > 0 then down(n - 1) else i := i + 1\nend;\n"
                                                 "begin\n  i := 0;\n  while i < 100 do down(100000);\n"
                                                 "  write(i)\nend.\n";
    vmtest::Result r = vmtest::run("cd " + vmtest::quote(fs::path(dir).string()) + " && ulimit -v 64000 && " +
                                       vmtest::quote(vm_path) + " --no-warnings --memory 16M --stack 8M drop.pas",
                                   "", dir);
    EXPECT_EQ(r.out, "100\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::cerr << "usage: vm_checks_test MINIPAS_VM [gtest options]\n";
        return 2;
    }
    vm_path = argv[1];
    return RUN_ALL_TESTS();
}
