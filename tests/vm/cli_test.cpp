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
    std::string text;  // the file run, NAME.asm
    std::string args;
    std::string input;
    std::string out_to;  // standard output's target when not captured
    std::string out, err;
    int status;
};

std::string nines(std::size_t n) { return std::string(n, '9'); }

std::vector<Cli> cases() {
    const std::string mb(1 << 20, 'x');
    return {
        // Output goes out only at exit; the one write did not get out.
        {"full_at_exit", "write.i #5\nexit\n", "", "", "/dev/full", "",
         "Runtime error: cannot write output at line 1\n", 3},
        // 100001 lines are more than a 64 KiB buffer: the first flush fails in
        // the loop, and names the first write in the buffer, not the loop's.
        {"full_mid_run", "write.i #1\nmov.i #0,0\nl:\nwrite.i 0\nadd.i 0,#1,0\njl.i 0,#100000,#l\nexit\n", "", "",
         "/dev/full", "", "Runtime error: cannot write output at line 1\n", 3},
        // A read shows the prompt written before it first.
        {"full_before_read", "write.i #7\nread.i 0\nexit\n", "", "3", "/dev/full", "",
         "Runtime error: cannot write output at line 1\n", 3},
        // The error that stops the run is the one reported.
        {"full_then_fault", "write.i #7\ndiv.i #1,#0,0\nexit\n", "", "", "/dev/full", "",
         "Runtime error: division by zero at line 2\n", 3},
        {"empty_file", "", "", "", "", "", "Runtime error: no instruction in the file\n", 3},
        {"labels_only", "lab0:\n; nothing here\n\n", "", "", "", "", "Runtime error: no instruction in the file\n", 3},
        {"int_immediate_above", "exit\nmov.i #2147483648,0\n", "", "", "", "",
         "Runtime error: integer immediate #2147483648 out of range at line 2\n", 3},
        {"int_immediate_past_64_bits", "push.i #-99999999999999999999\nexit\n", "", "", "", "",
         "Runtime error: integer immediate #-99999999999999999999 out of range at line 1\n", 3},
        {"int_immediate_lowest", "mov.i #-2147483648,0\nwrite.i 0\nexit\n", "", "", "", "-2147483648\n", "", 0},
        {"real_instruction_takes_long_integer", "write.r #99999999999999999999\nexit\n", "", "", "", "1e+20\n", "", 0},
        {"megabyte_immediate", "exit\nmov.i #" + nines(1 << 20) + ",0\n", "", "", "", "",
         "Runtime error: integer immediate #" + nines(79) + "... out of range at line 2\n", 3},
        {"megabyte_mnemonic", mb + "\n", "", "", "", "",
         "Runtime error: unknown instruction " + mb.substr(0, 80) + "... at line 1\n", 3},
        {"megabyte_input_token", "read.i 0\nexit\n", "", mb, "", "",
         "Runtime error: invalid integer " + mb.substr(0, 80) + "... in input at line 1\n", 3},
    };
}

class CliTest : public testing::TestWithParam<Cli> {};

TEST_P(CliTest, Runs) {
    const Cli& c = GetParam();
    vmtest::scratch_dir dir;
    fs::path file = fs::path(dir) / (std::string(c.name) + ".asm");
    std::ofstream(file, std::ios::binary) << c.text;
    vmtest::Result r = vmtest::run(vmtest::quote(vm_path) + c.args + " " + vmtest::quote(file.string()), c.input,
                                   dir, c.out_to);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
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
