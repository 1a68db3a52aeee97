// minipas-vm as a command, on files built here: those too large, empty or
// odd to keep as cases, outputs that cannot be written, and outputs that
// name the source.
// Usage: vm_cli_test MINIPAS_VM [gtest options]
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "process.h"
#include "vm/options.h"

namespace fs = std::filesystem;

namespace {

std::string vm_path;

struct Cli {
    const char* name;
    const char* ext;   // the file run is NAME.EXT: .asm, or .pas to compile first
    std::string text;
    std::string args;
    std::string input;
    std::string out_to;  // standard output's target when not captured
    std::string out, err;
    int status;
    std::string setup = "";  // shell command run first in the test's directory
    std::string shell = "";  // shell words before the command, in its shell ("ulimit -v N;")
};

void PrintTo(const Cli& c, std::ostream* os) { *os << c.name << c.ext; }

std::string nines(std::size_t n) { return std::string(n, '9'); }

const std::string one = "program u(input, output);\nbegin\n  write(1)\nend.\n";
const std::string is_source = "Error: output file is the input file \n";
const std::string same_outputs = std::string("minipas-vm: --asm and --listing name the same file\n") + vm::usage_text;

// The chain of a run stopped after `calls` calls of b at line 2, none
// returned: the ten innermost, a count, the ten outermost.
std::string chain_of_b(std::size_t calls) {
    std::string ten;
    for (int i = 0; i < 10; ++i) ten += "  in b, called at line 2\n";
    return ten + "  ... " + std::to_string(calls - 20) + " more calls\n" + ten + "  in the main program\n";
}

const std::string read_one = "program r(input, output);\nvar x: integer;\nbegin\n  read(x)\nend.\n";

std::vector<Cli> cases() {
    const std::string mb(1 << 20, 'x');
    std::string nul80;
    for (int i = 0; i < 80; ++i) nul80 += "\\x00";
#if defined(__SANITIZE_ADDRESS__)
    const bool sanitized = true;  // the sanitizers cannot run under an address-space limit
#else
    const bool sanitized = false;
#endif
    std::vector<Cli> limited;
    if (!sanitized) {
        std::string three_million_exits;
        for (int i = 0; i < 3000000; ++i) three_million_exits += "exit\n";
        limited = {
            // Calls that never return (incsp takes each return address off):
            // the record of calls grows with the stack and no further.  16 MiB
            // of stack holds 4,194,304 return addresses.
            {"call_without_return", ".asm", "a:\ncall.i #b\nb:\nincsp.i #4\njump.i #a\n", "", "", "", "",
             "Runtime error: stack overflow at line 2\n" + chain_of_b(4194304), 3, "", "ulimit -v 200000; "},
            // Three million instructions do not load in 200 MB.
            {"out_of_memory_at_load", ".asm", three_million_exits, "", "", "", "", "Runtime error: out of memory\n", 3,
             "", "ulimit -v 200000; "},
        };
    }
    std::vector<Cli> all = {
        // An endless input token is read no further than 4,096 bytes.
        {"endless_input_token", ".pas", read_one, "", "", "", "",
         "Runtime error: invalid integer " + nul80 + "... in input at line 4 (assembly line 3)\n  in the main program\n",
         3, "ln -sf /dev/zero stdin"},
        {"directory_as_input", ".asm", "read.i 0\nexit\n", "", "", "", "",
         "Runtime error: cannot read input at line 1\n  in the main program\n", 3, "rm -f stdin && mkdir stdin"},
        {"nul_in_a_bad_line", ".asm", std::string("mov.q\0x 1\nexit\n", 13), "", "", "", "",
         "Runtime error: unknown instruction mov.q\\x00x at line 1\n", 3},
        {"flag_with_a_value", ".asm", "exit\n", " --trace=no", "", "", "",
         std::string("minipas-vm: --trace takes no value\n") + vm::usage_text, 2},
        // The assembly asked for into the file standard output goes to.
        {"asm_is_stdout", ".pas", one, " --asm stdout", "", "", "",
         std::string("minipas-vm: --asm names the file of standard output\n") + vm::usage_text, 2},
        {"listing_is_stderr", ".pas", one, " --listing stderr", "", "", "",
         std::string("minipas-vm: --listing names the file of standard error\n") + vm::usage_text, 2},
    };
    all.insert(all.end(), limited.begin(), limited.end());
    std::vector<Cli> rest = {
        // Output goes out only at exit; the one write did not get out.
        {"full_at_exit", ".asm", "write.i #5\nexit\n", "", "", "/dev/full", "",
         "Runtime error: cannot write output at line 1\n  in the main program\n", 3},
        // 100001 lines are more than a 64 KiB buffer: the first flush fails in
        // the loop, and names the first write in the buffer, not the loop's.
        {"full_mid_run", ".asm", "write.i #1\nmov.i #0,0\nl:\nwrite.i 0\nadd.i 0,#1,0\njl.i 0,#100000,#l\nexit\n", "", "",
         "/dev/full", "", "Runtime error: cannot write output at line 1\n  in the main program\n", 3},
        // A read shows the prompt written before it first.
        {"full_before_read", ".asm", "write.i #7\nread.i 0\nexit\n", "", "3", "/dev/full", "",
         "Runtime error: cannot write output at line 1\n  in the main program\n", 3},
        // The first write that did not get out was made in the main program:
        // the report names its chain, not that of p's later write or read.
        {"full_first_write_in_main", ".asm", "write.i #5\ncall.i #p\nexit\np:\nwrite.i #6\nread.i 0\nreturn\n", "",
         "3", "/dev/full", "", "Runtime error: cannot write output at line 1\n  in the main program\n", 3},
        // The error that stops the run is the one reported.
        {"full_then_fault", ".asm", "write.i #7\ndiv.i #1,#0,0\nexit\n", "", "", "/dev/full", "",
         "Runtime error: division by zero at line 2\n  in the main program\n", 3},
        {"empty_file", ".asm", "", "", "", "", "", "Runtime error: no instruction in the file\n", 3},
        {"labels_only", ".asm", "lab0:\n; nothing here\n\n", "", "", "", "", "Runtime error: no instruction in the file\n", 3},
        {"int_immediate_above", ".asm", "exit\nmov.i #2147483648,0\n", "", "", "", "",
         "Runtime error: integer immediate #2147483648 out of range at line 2\n", 3},
        {"int_immediate_past_64_bits", ".asm", "push.i #-99999999999999999999\nexit\n", "", "", "", "",
         "Runtime error: integer immediate #-99999999999999999999 out of range at line 1\n", 3},
        {"int_immediate_lowest", ".asm", "mov.i #-2147483648,0\nwrite.i 0\nexit\n", "", "", "", "-2147483648\n", "", 0},
        {"real_instruction_takes_long_integer", ".asm", "write.r #99999999999999999999\nexit\n", "", "", "", "1e+20\n", "", 0},
        {"megabyte_immediate", ".asm", "exit\nmov.i #" + nines(1 << 20) + ",0\n", "", "", "", "",
         "Runtime error: integer immediate #" + nines(79) + "... out of range at line 2\n", 3},
        {"megabyte_mnemonic", ".asm", mb + "\n", "", "", "", "",
         "Runtime error: unknown instruction " + mb.substr(0, 80) + "... at line 1\n", 3},
        {"megabyte_input_token", ".asm", "read.i 0\nexit\n", "", mb, "", "",
         "Runtime error: invalid integer " + mb.substr(0, 80) + "... in input at line 1\n  in the main program\n", 3},
        // From source.  A compile error is minipas's line and status; no run.
        {"source_compile_error", ".pas", "program e(input, output);\nbegin\n  x := 1\nend.\n", "", "", "", "",
         "Error:Undeclared variable x in line 3\n"
         "source_compile_error.pas:3:3: error: 'x' is not declared\n"
         "    3 |   x := 1\n"
         "      |   ^\n",
         1},
        {"source_scanner_fatal", ".pas", "program f(input, output);\n{ open\nbegin\nend.\n", "", "", "", "",
         "flex scanner jammed\n"
         "source_scanner_fatal.pas:2:1: error: comment opened at line 2, column 1 does not close on its line\n"
         "    2 | { open\n"
         "      | ^\n"
         "  hint: a comment is { ... } on one line: close it, and open another on the next\n",
         2},
        // read or write alone compiles, but into a call nothing defines:
        // refused before anything runs (nothing is written, not even the
        // output before it), with --check too, at the line of each.
        {"source_bare_write", ".pas", "program w(input, output);\nbegin\n  write(1);\n  write;\n  if 1 > 0 then read else write(2)\nend.\n",
         "", "", "", "",
         "source_bare_write.pas:4:3: error: write needs the values to write in parentheses: write(x)\n"
         "    4 |   write;\n"
         "      |   ^~~~~\n"
         "source_bare_write.pas:5:17: error: read needs the variables to read in parentheses: read(x)\n"
         "    5 |   if 1 > 0 then read else write(2)\n"
         "      |                 ^~~~\n",
         3},
        {"source_bare_read_checked", ".pas", "program r(input, output);\nbegin\n  read\nend.\n", " --check", "", "", "",
         "source_bare_read_checked.pas:3:3: error: read needs the variables to read in parentheses: read(x)\n"
         "    3 |   read\n"
         "      |   ^~~~\n",
         3},
        // A warning goes before the run, which goes on; --check compiles
        // and does not run; --no-warnings silences the warning.
        {"source_warning", ".pas", "program w(input, output);\nbegin\n  write(4294967297)\nend.\n", "", "", "", "1\n",
         "source_warning.pas:3:9: warning: 4294967297 is outside 32 bits: it is taken as 1\n", 0},
        {"source_check", ".pas", "program w(input, output);\nbegin\n  write(4294967297)\nend.\n", " --check", "", "", "",
         "source_check.pas:3:9: warning: 4294967297 is outside 32 bits: it is taken as 1\n", 0},
        {"source_no_warnings", ".pas", "program w(input, output);\nbegin\n  write(4294967297)\nend.\n", " --no-warnings", "",
         "", "1\n", "", 0},
        {"source_check_error", ".pas", "program w(input, output);\nbegin\n  write(1);\nend.\n", " --check --no-warnings", "",
         "", "",
         "Error:syntax error in line 4\n"
         "source_check_error.pas:4:1: error: found 'end' where a name, 'begin', 'if' or 'while' was expected\n"
         "    3 |   write(1);\n"
         "    4 | end.\n"
         "      | ^~~\n"
         "  hint: ';' separates statements: none after the last one, before 'end'\n",
         1},
        {"source_reals_read_as_reals", ".pas",
         "program g(input, output);\nbegin\n  write(7.0, 10 / 4.0 * 0 + 2, 7, 2.5)\nend.\n", "", "", "",
         "7.0\n2.0\n7\n2.5\n", "", 0},
        // x86 makes inf - inf a NaN with the sign bit set; it prints as nan.
        // Unchecked, as the checks stop the overflow to inf.
        {"source_negative_nan", ".pas",
         "program n(input, output);\nvar x: real;\nbegin\n  x := 1e300 * 1e300;\n  write(x + (0.0 - x))\nend.\n",
         " --unchecked",
         "", "", "nan\n", "", 0},
        // A function named as a statement takes back its argument and its
        // result address: a thousand calls fit in a stack of 1 KiB.
        {"source_function_statement_keeps_the_stack", ".pas",
         "program s(input, output);\nvar i: integer;\nfunction f(a: integer): integer;\nbegin\n  f := a\nend;\n"
         "begin\n  i := 0;\n  while i < 1000 do\n    begin\n      f(i);\n      i := i + 1\n    end;\n  write(i)\nend.\n",
         " --stack 1K", "", "", "1000\n", "", 0},
        // Compiled as minipas --as-defined compiles it: a procedure spelt like
        // a generated label is accepted, and runs.
        {"source_as_defined", ".pas", "program d(input, output);\nprocedure lab1;\nbegin\n  write(7)\nend;\nbegin\n  lab1\nend.\n",
         " --as-defined", "", "", "7\n", "", 0},
        // An output naming the source, by any name: refused before anything
        // is compiled, written or run.
        {"asm_is_source", ".pas", one, " --asm asm_is_source.pas", "", "", "", is_source, 1},
        {"listing_is_source", ".pas", one, " --asm other.asm --listing listing_is_source.pas", "", "", "", is_source, 1},
        {"asm_symlink_to_source", ".pas", one, " --listing l.lst --asm link.asm", "", "", "", is_source, 1,
         "ln -s asm_symlink_to_source.pas link.asm"},
        {"listing_hard_link_to_source", ".pas", one, " --listing hard.lst", "", "", "", is_source, 1,
         "ln listing_hard_link_to_source.pas hard.lst"},
        // Both outputs to one file: a usage error.
        {"asm_and_listing_same_path", ".pas", one, " --asm x.out --listing x.out", "", "", "", same_outputs, 2},
        {"asm_and_listing_same_file", ".pas", one, " --asm a.asm --listing b.lst", "", "", "", same_outputs, 2,
         "echo old > a.asm && ln -s a.asm b.lst"},
    };
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
}

// Run from source, the lines named are the program's: these need the
// compiler's record of the source line of each assembly line.
std::vector<Cli> source_line_cases() {
    return {
        // From source.  A runtime error names the source line, that of the
        // last token read when the instruction was made, and the assembly
        // line.  Here the div is made on seeing "end", after y.
        {"source_div_end_of_line", ".pas",
         "program a(input, output);\n"
         "var x, y: integer;\n"
         "begin\n"
         "  x := 1;\n"
         "  y := 0;\n"
         "  x := x div y\n"
         "end.\n",
         "", "", "", "", "Runtime error: division by zero at line 6 (assembly line 5)\n  in the main program\n", 3},
        // The second subprogram's body starts at assembly line 8.
        {"source_div_second_subprogram", ".pas",
         "{ the error is in the second subprogram }\n"
         "program b(input, output);\n"
         "var r: integer;\n"
         "procedure first;\n"
         "begin\n"
         "  r := 1\n"
         "end;\n"
         "function second(k: integer): integer;\n"
         "begin\n"
         "  second := 10 mod k\n"
         "end;\n"
         "begin\n"
         "  first;\n"
         "  r := second(0);\n"
         "  write(r)\n"
         "end.\n",
         "", "", "", "", "Runtime error: division by zero at line 10 (assembly line 9)\n"
         "  in function second, called at line 14\n  in the main program\n", 3},
        {"source_real_too_large", ".pas",
         "program c(input, output);\n"
         "var n: integer;\n"
         "var x: real;\n"
         "begin\n"
         "  x := 100000.0 * 100000.0;\n"
         "  n := x\n"
         "end.\n",
         "", "", "", "", "Runtime error: real value 10000000000.0 out of integer range at line 6 (assembly line 5)\n  in the main program\n", 3},
        // Both reads are made once ")" has been read, on line 5.
        {"source_read_end_of_input", ".pas",
         "program d(input, output);\n"
         "var a, b: integer;\n"
         "begin\n"
         "  read(a,\n"
         "       b);\n"
         "  write(a + b)\n"
         "end.\n",
         "", "5", "", "", "Runtime error: read past the end of input at line 5 (assembly line 4)\n  in the main program\n", 3},
        // The call chain names source lines and the kind of each subprogram.
        {"source_chain_function_in_procedure", ".pas",
         "program chain(input, output);\n"
         "var r: integer;\n"
         "function f(k: integer): integer;\n"
         "begin\n"
         "  f := 100 div k\n"
         "end;\n"
         "procedure p(n: integer);\n"
         "begin\n"
         "  r := f(n - n)\n"
         "end;\n"
         "begin\n"
         "  r := 1;\n"
         "  p(r);\n"
         "  write(r)\n"
         "end.\n",
         "", "", "", "",
         "Runtime error: division by zero at line 5 (assembly line 4)\n"
         "  in function f, called at line 9\n"
         "  in procedure p, called at line 13\n"
         "  in the main program\n",
         3},
        {"source_chain_function_from_main", ".pas",
         "program two(input, output);\n"
         "var r: integer;\n"
         "function f(k: integer): integer;\n"
         "begin\n"
         "  f := 100 div k\n"
         "end;\n"
         "begin\n"
         "  r := 0;\n"
         "  r := f(r)\n"
         "end.\n",
         "", "", "", "",
         "Runtime error: division by zero at line 5 (assembly line 4)\n"
         "  in function f, called at line 9\n"
         "  in the main program\n",
         3},
        // The 21st step is "i := i - 1", made on seeing "end" after the 1.
        {"source_step_limit_in_procedure", ".pas",
         "program s(input, output);\n"
         "var i: integer;\n"
         "procedure spin;\n"
         "begin\n"
         "  while i < 10 do\n"
         "    i := i - 1\n"
         "end;\n"
         "begin\n"
         "  i := 0;\n"
         "  spin\n"
         "end.\n",
         " --max-steps 20", "", "", "",
         "Runtime error: step limit of 20 steps exceeded at line 6 (assembly line 13)\n"
         "  in procedure spin, called at line 10\n"
         "  in the main program\n",
         3},
        // The jump is made after the header, exit after the last "end".
        {"source_trace", ".pas",
         "program t(input, output);\n"
         "var i: integer;\n"
         "begin\n"
         "  i := 1;\n"
         "  write(i)\n"
         "end.\n",
         " --trace", "", "", "1\n",
         "line 1 (assembly line 1): jump.i #lab0  ;jump.i lab0\n"
         "line 4 (assembly line 3): mov.i #1,0  ;mov.i 1,i  | i=1\n"
         "line 5 (assembly line 4): write.i 0  ;write.i i  | output 1\n"
         "line 6 (assembly line 5): exit  ;exit\n",
         0},
        // Cells by name: a from 0 (a[2] at 4), i at 12, the main program's
        // temporaries $t1, $t2, $t3 at 16, 20, 24; inside f (frame pointer
        // 67108848) $t0 at -4.  The arguments and the return address are
        // pushed before f's frame is made, so they keep their addresses;
        // f's result goes through its address to $t3.
        {"source_trace_names", ".pas",
         "program t(input, output);\n"
         "var a: array [1..3] of integer;\n"
         "var i: integer;\n"
         "function f(x: integer): integer;\n"
         "begin\n"
         "  f := x + 1\n"
         "end;\n"
         "begin\n"
         "  i := 2;\n"
         "  a[i] := f(i)\n"
         "end.\n",
         " --trace", "", "", "",
         "line 1 (assembly line 1): jump.i #lab0  ;jump.i lab0\n"
         "line 9 (assembly line 9): mov.i #2,12  ;mov.i 2,i  | i=2\n"
         "line 10 (assembly line 10): sub.i 12,#1,16  ;sub.i i,1,$t1  | $t1=1\n"
         "line 10 (assembly line 11): mul.i 16,#4,16  ;mul.i $t1,4,$t1  | $t1=4\n"
         "line 10 (assembly line 12): add.i #0,16,20  ;add.i &a,$t1,$t2  | $t2=4\n"
         "line 10 (assembly line 13): push.i #12  ;push.i &i  | [67108860]=12\n"
         "line 10 (assembly line 14): push.i #24  ;push.i &$t3  | [67108856]=24\n"
         "line 10 (assembly line 15): call.i #f  ;call.i &f  | [67108852]=13\n"
         "line 7 (assembly line 3): enter.i #4  ;enter.i 4  | [67108848]=67108864  BP=67108848  SP=67108844\n"
         "line 6 (assembly line 4): add.i *BP+12,#1,BP-4  ;add.i x,1,$t0  | $t0=3\n"
         "line 6 (assembly line 5): mov.i BP-4,*BP+8  ;mov.i $t0,f  | $t3=3\n"
         "line 7 (assembly line 6): leave  ;leave  | SP=67108852  BP=67108864\n"
         "line 7 (assembly line 7): return  ;return  | SP=67108856\n"
         "line 10 (assembly line 16): incsp.i #8  ;incsp.i 8  | SP=67108864\n"
         "line 10 (assembly line 17): mov.i 24,*20  ;mov.i $t3,$t2  | a[2]=3\n"
         "line 11 (assembly line 18): exit  ;exit\n",
         0},
        // An element of a real array is 8 bytes from the one before (a[2]
        // at 8), and an array's last element has its name too (b at 24,
        // b[3] at 32).  The temporaries $t0 to $t3 follow b from 36.
        {"source_trace_real_and_last_elements", ".pas",
         "program t(input, output);\n"
         "var a: array [1..3] of real;\n"
         "var b: array [1..3] of integer;\n"
         "begin\n"
         "  a[2] := 1.5;\n"
         "  b[3] := 7\n"
         "end.\n",
         " --trace", "", "", "",
         "line 1 (assembly line 1): jump.i #lab0  ;jump.i lab0\n"
         "line 5 (assembly line 3): sub.i #2,#1,36  ;sub.i 2,1,$t0  | $t0=1\n"
         "line 5 (assembly line 4): mul.i 36,#8,36  ;mul.i $t0,8,$t0  | $t0=8\n"
         "line 5 (assembly line 5): add.i #0,36,40  ;add.i &a,$t0,$t1  | $t1=8\n"
         "line 5 (assembly line 6): mov.r #1.5,*40  ;mov.r 1.5,$t1  | a[2]=1.5\n"
         "line 6 (assembly line 7): sub.i #3,#1,44  ;sub.i 3,1,$t2  | $t2=2\n"
         "line 6 (assembly line 8): mul.i 44,#4,44  ;mul.i $t2,4,$t2  | $t2=8\n"
         "line 6 (assembly line 9): add.i #24,44,48  ;add.i &b,$t2,$t3  | $t3=32\n"
         "line 6 (assembly line 10): mov.i #7,*48  ;mov.i 7,$t3  | b[3]=7\n"
         "line 7 (assembly line 11): exit  ;exit\n",
         0},
    };
}

// Each file in `dir` and its text.
std::map<std::string, std::string> files(const fs::path& dir) {
    std::map<std::string, std::string> m;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        // The standard streams may be made a device or a directory.
        if (name != "stdin" && name != "stdout" && name != "stderr") m[name] = vmtest::slurp(e.path());
    }
    return m;
}

class CliTest : public testing::TestWithParam<Cli> {};

TEST_P(CliTest, Runs) {
    const Cli& c = GetParam();
    vmtest::scratch_dir dir;
    std::string name = std::string(c.name) + c.ext;
    std::ofstream(fs::path(dir) / name, std::ios::binary) << c.text;
    const std::string cd = "cd " + vmtest::quote(fs::path(dir).string()) + " && ";
    if (!c.setup.empty()) {
        ASSERT_EQ(std::system((cd + c.setup).c_str()), 0);
    }
    std::map<std::string, std::string> before = files(dir);
    vmtest::Result r = vmtest::run(c.shell + cd + vmtest::quote(vm_path) + c.args + " " + vmtest::quote(name),
                                   c.input, dir, c.out_to);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    // No case writes a file: the source and every other file are as they were.
    std::map<std::string, std::string> after = files(dir);
    for (const char* io : {"stdin", "stdout", "stderr"}) before.erase(io), after.erase(io);
    EXPECT_EQ(after, before);
}

// A source without end (a link to /dev/zero) stops where minipas stops: at
// its first character, in a bounded amount of memory.
TEST(Source, EndlessSourceStopsAsMinipasDoes) {
    vmtest::scratch_dir dir;
    fs::create_symlink("/dev/zero", fs::path(dir) / "zero.pas");
#if defined(__SANITIZE_ADDRESS__)
    const std::string limit;  // the sanitizers cannot run under an address-space limit
#else
    const std::string limit = "ulimit -v 400000; ";
#endif
    vmtest::Result r = vmtest::run(limit + "cd " + vmtest::quote(fs::path(dir).string()) + " && " +
                                       vmtest::quote(vm_path) + " zero.pas",
                                   "", dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // The compiler's line, then an explanation of what it read, no more.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), "Error:syntax error in line 1\n");
    EXPECT_LT(r.err.size(), std::size_t{1} << 20);
}

// long.pas: a 2 MB expression of a million terms on line 4, then `last` on
// line 5.
void write_long_expression(const fs::path& dir, const std::string& last) {
    std::string terms;
    for (int i = 0; i < 1000000; ++i) terms += i ? "+1" : "1";
    std::ofstream(dir / "long.pas") << "program e(input, output);\nvar x: integer;\nbegin\n  x := " << terms
                                    << ";\n  " << last << "\nend.\n";
}

// Memory that runs out in the compile of a long expression is the
// compiler's error, at the line it was reading, whether the program is only
// checked or run; what explains it points at that line too.
TEST(Source, OutOfMemoryInTheCompileIsTheCompilersError) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers cannot run under an address-space limit";
#endif
    vmtest::scratch_dir dir;
    write_long_expression(dir, "write(x)");
    // Where minipas itself runs out (--check compiles as it does), and
    // where only a run, which keeps the assembly to load it, does: there
    // the explanation has the memory to follow.
    const struct {
        const char* limit;
        const char* options;
        bool explained;
    } rows[] = {{"70000", "--check ", false}, {"70000", "", false}, {"110000", "--check ", false},
                {"300000", "", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.limit) + " " + row.options);
        vmtest::Result r = vmtest::run("ulimit -v " + std::string(row.limit) + "; cd " +
                                           vmtest::quote(fs::path(dir).string()) + " && " + vmtest::quote(vm_path) +
                                           " " + row.options + "long.pas",
                                       "", dir);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), "Error:memory exhausted in line 4\n");
        std::string rest = r.err.substr(r.err.find('\n') + 1);
        EXPECT_TRUE(rest.empty() || rest.starts_with("long.pas:4:")) << rest.substr(0, 200);
        EXPECT_TRUE(!row.explained || rest.starts_with("long.pas:4:")) << rest.substr(0, 200);
    }
}

// Checking a program from source takes about the memory of minipas's own
// compile of it: a 2 MB expression compiles in about 115 MB of address
// space, and --check, warnings included, fits in 150 MB (it used to keep the
// whole assembly and its lines, and the warnings' tokens at 40 bytes each
// took it to 240 MB; at 8 bytes it needs about 130 MB).  The warning at the end shows the warnings ran: out of
// memory they are dropped quietly.
TEST(Source, CheckingTakesTheMemoryOfTheCompile) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers cannot run under an address-space limit";
#endif
    vmtest::scratch_dir dir;
    write_long_expression(dir, "write(x + 4294967296)");
    const std::string warned = "long.pas:5:13: warning: 4294967296 is outside 32 bits: it is taken as 0\n";
    for (auto [options, err] : {std::pair{"--check ", warned}, std::pair{"--check --no-warnings ", std::string()}}) {
        SCOPED_TRACE(options);
        vmtest::Result r = vmtest::run("ulimit -v 150000; cd " + vmtest::quote(fs::path(dir).string()) + " && " +
                                           vmtest::quote(vm_path) + " " + options + "long.pas",
                                       "", dir);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, err);
    }
}

// A trace that cannot be written stops the run with status 3 (its message
// cannot be seen either): into a pipe whose reader went away, SIGPIPE
// ignored (at the default SIGPIPE it dies of the signal, as with its
// output), and into a full device.  The program alone would loop forever.
TEST(Trace, UnwritableTraceStopsTheRun) {
    vmtest::scratch_dir dir;
    std::ofstream(fs::path(dir) / "loop.asm") << "l:\njump.i #l\n";
    const std::string vm = "cd " + vmtest::quote(fs::path(dir).string()) + " && " + vmtest::quote(vm_path);
    for (const std::string& run : {"trap '' PIPE; " + vm + " --trace loop.asm 2>&1 >/dev/null | head -c 1 >/dev/null; "
                                                          "exit ${PIPESTATUS[0]}",
                                   vm + " --trace loop.asm 2>/dev/full"}) {
        SCOPED_TRACE(run);
        int raw = std::system(("timeout 20 bash -c " + vmtest::quote(run)).c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 3);
    }
}

bool catches_interrupt(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) & 2) != 0;
    return false;
}

// Ctrl-C in a program that loops forever: the run stops with status 130 and
// says where it was, as a runtime error does, with the steps made so far;
// what the program wrote before is written.
TEST(Interrupt, SaysWhereTheLoopWas) {
    struct looping {
        const char* file;
        std::string text;
        std::string out;
        std::string where;  // the first line up to its step count
        std::string chain;  // the lines after it
    };
    const looping cases[] = {
        {"spin.pas",
         "program p(input, output);\nvar i: integer;\nprocedure spin(n: integer);\nvar k: integer;\nbegin\n"
         "  k := 0;\n  while n > 0 do\n    k := k + 1\nend;\nbegin\n  write(7);\n  i := 1;\n  spin(i)\nend.\n",
         "7\n", "Interrupted at line ", "  in procedure spin, called at line 13\n  in the main program\n"},
        {"spin.asm", "l:\njump.i #l\n", "", "Interrupted at line 2 after ", "  in the main program\n"},
    };
    for (const looping& c : cases) {
        SCOPED_TRACE(c.file);
        vmtest::scratch_dir dir;
        const fs::path d = dir;
        std::ofstream(d / c.file) << c.text;
        posix_spawn_file_actions_t io;
        posix_spawn_file_actions_init(&io);
        posix_spawn_file_actions_addopen(&io, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&io, 1, (d / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&io, 2, (d / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::string file = (d / c.file).string();
        char* argv[] = {vm_path.data(), file.data(), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, vm_path.c_str(), &io, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&io);
        // Sent once the machine catches SIGINT (bit 1 of SigCgt), well into the loop.
        for (int tries = 0; tries < 200 && !catches_interrupt(pid); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ::kill(pid, SIGINT);
        int raw = 0;
        ASSERT_EQ(waitpid(pid, &raw, 0), pid);
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 130);
        EXPECT_EQ(vmtest::slurp(d / "stdout"), c.out);
        std::string err = vmtest::slurp(d / "stderr");
        std::string first = err.substr(0, err.find('\n') + 1);
        EXPECT_EQ(first.substr(0, c.where.size()), c.where);
        EXPECT_NE(first.find(" after "), std::string::npos);
        EXPECT_EQ(first.substr(first.size() - 7), " steps\n");
        EXPECT_EQ(err.substr(first.size()), c.chain);
    }
}

TEST(Source, CannotOpen) {
    vmtest::scratch_dir dir;
    vmtest::Result r = vmtest::run(vmtest::quote(vm_path) + " " + vmtest::quote((fs::path(dir) / "none.pas").string()),
                                   "", dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Error: cannot open input file \n");
}

INSTANTIATE_TEST_SUITE_P(Vm, CliTest, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Cli>& i) { return std::string(i.param.name); });
INSTANTIATE_TEST_SUITE_P(SourceLines, CliTest, testing::ValuesIn(source_line_cases()),
                         [](const testing::TestParamInfo<Cli>& i) { return std::string(i.param.name); });

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::cerr << "usage: vm_cli_test MINIPAS_VM\n";
        return 2;
    }
    vm_path = fs::absolute(argv[1]).string();
    return RUN_ALL_TESTS();
}
