// minipas-vm as a command, on files built here: those too large, empty or
// odd to keep as cases, and outputs that cannot be written.
// Usage: vm_cli_test MINIPAS_VM [gtest options]
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process.h"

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
};

void PrintTo(const Cli& c, std::ostream* os) { *os << c.name << c.ext; }

std::string nines(std::size_t n) { return std::string(n, '9'); }

std::vector<Cli> cases() {
    const std::string mb(1 << 20, 'x');
    return {
        // Output goes out only at exit; the one write did not get out.
        {"full_at_exit", ".asm", "write.i #5\nexit\n", "", "", "/dev/full", "",
         "Runtime error: cannot write output at line 1\n", 3},
        // 100001 lines are more than a 64 KiB buffer: the first flush fails in
        // the loop, and names the first write in the buffer, not the loop's.
        {"full_mid_run", ".asm", "write.i #1\nmov.i #0,0\nl:\nwrite.i 0\nadd.i 0,#1,0\njl.i 0,#100000,#l\nexit\n", "", "",
         "/dev/full", "", "Runtime error: cannot write output at line 1\n", 3},
        // A read shows the prompt written before it first.
        {"full_before_read", ".asm", "write.i #7\nread.i 0\nexit\n", "", "3", "/dev/full", "",
         "Runtime error: cannot write output at line 1\n", 3},
        // The error that stops the run is the one reported.
        {"full_then_fault", ".asm", "write.i #7\ndiv.i #1,#0,0\nexit\n", "", "", "/dev/full", "",
         "Runtime error: division by zero at line 2\n", 3},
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
         "Runtime error: invalid integer " + mb.substr(0, 80) + "... in input at line 1\n", 3},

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
         "", "", "", "", "Runtime error: division by zero at line 6 (assembly line 5)\n", 3},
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
         "", "", "", "", "Runtime error: division by zero at line 10 (assembly line 9)\n", 3},
        {"source_real_too_large", ".pas",
         "program c(input, output);\n"
         "var n: integer;\n"
         "var x: real;\n"
         "begin\n"
         "  x := 100000.0 * 100000.0;\n"
         "  n := x\n"
         "end.\n",
         "", "", "", "", "Runtime error: real value 1e+10 out of integer range at line 6 (assembly line 5)\n", 3},
        // Both reads are made once ")" has been read, on line 5.
        {"source_read_end_of_input", ".pas",
         "program d(input, output);\n"
         "var a, b: integer;\n"
         "begin\n"
         "  read(a,\n"
         "       b);\n"
         "  write(a + b)\n"
         "end.\n",
         "", "5", "", "", "Runtime error: read past the end of input at line 5 (assembly line 4)\n", 3},
        // A compile error is minipas's line and status; no run.
        {"source_compile_error", ".pas", "program e(input, output);\nbegin\n  x := 1\nend.\n", "", "", "", "",
         "Error:Undeclared variable x in line 3\n", 1},
        {"source_scanner_fatal", ".pas", "program f(input, output);\n{ open\nbegin\nend.\n", "", "", "", "",
         "flex scanner jammed\n", 2},
        {"source_reals_read_as_reals", ".pas",
         "program g(input, output);\nbegin\n  write(7.0, 10 / 4.0 * 0 + 2, 7, 2.5)\nend.\n", "", "", "",
         "7.0\n2.0\n7\n2.5\n", "", 0},
    };
}

class CliTest : public testing::TestWithParam<Cli> {};

TEST_P(CliTest, Runs) {
    const Cli& c = GetParam();
    vmtest::scratch_dir dir;
    fs::path file = fs::path(dir) / (std::string(c.name) + c.ext);
    std::ofstream(file, std::ios::binary) << c.text;
    vmtest::Result r = vmtest::run(vmtest::quote(vm_path) + c.args + " " + vmtest::quote(file.string()), c.input,
                                   dir, c.out_to);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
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
