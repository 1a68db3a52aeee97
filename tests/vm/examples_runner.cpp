// End to end: every examples/NAME.pas that has an expected NAME.out is
// compiled with minipas, run on minipas-vm with NAME.in (if any) as standard
// input, and its output compared with NAME.out; then run again from its
// source in one step.
// Usage: vm_examples_runner MINIPAS MINIPAS_VM EXAMPLES_DIR [gtest options]
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <vector>

#include "process.h"

namespace fs = std::filesystem;

namespace {

class ExampleTest : public testing::Test {
public:
    ExampleTest(std::string minipas, std::string vm, fs::path source)
        : minipas_(std::move(minipas)), vm_(std::move(vm)), source_(std::move(source)) {}

    void TestBody() override {
        vmtest::scratch_dir scratch;
        const fs::path& dir = scratch;
        fs::path asm_file = dir / (source_.stem().string() + ".asm");
        // The compiler's symbol table listings go to standard output; only
        // its status and errors matter here.
        vmtest::Result c = vmtest::run(vmtest::quote(minipas_) + " " + vmtest::quote(source_.string()) + " " +
                                           vmtest::quote(asm_file.string()),
                                       "", dir);
        ASSERT_EQ(c.status, 0) << "minipas failed: " << c.err;

        fs::path in = fs::path(source_).replace_extension(".in");
        std::string input = fs::exists(in) ? vmtest::slurp(in) : "";
        std::string expected = vmtest::slurp(fs::path(source_).replace_extension(".out"));
        vmtest::Result r = vmtest::run(vmtest::quote(vm_) + " " + vmtest::quote(asm_file.string()), input, dir);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, expected);

        // In one step from the source: the same run, and the files it writes
        // on request are minipas's own, byte for byte.
        fs::path again = dir / "again.asm", listing = dir / "again.lst";
        vmtest::Result s = vmtest::run(vmtest::quote(vm_) + " --asm " + vmtest::quote(again.string()) +
                                           " --listing " + vmtest::quote(listing.string()) + " " +
                                           vmtest::quote(source_.string()),
                                       input, dir);
        EXPECT_EQ(s.status, 0);
        EXPECT_EQ(s.err, "");
        EXPECT_EQ(s.out, expected);
        EXPECT_EQ(vmtest::slurp(again), vmtest::slurp(asm_file));
        EXPECT_EQ(vmtest::slurp(listing), c.out);
    }

private:
    std::string minipas_, vm_;
    fs::path source_;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc != 4) {
        std::cerr << "usage: vm_examples_runner MINIPAS MINIPAS_VM EXAMPLES_DIR\n";
        return 2;
    }
    std::string minipas = fs::absolute(argv[1]).string();
    std::string vm = fs::absolute(argv[2]).string();
    std::vector<fs::path> sources;
    for (const auto& e : fs::directory_iterator(argv[3]))
        if (e.path().extension() == ".pas" && fs::exists(fs::path(e.path()).replace_extension(".out")))
            sources.push_back(fs::absolute(e.path()));
    std::sort(sources.begin(), sources.end());
    for (const fs::path& s : sources)
        testing::RegisterTest("VmExample", s.stem().string().c_str(), nullptr, nullptr, __FILE__, __LINE__,
                              [minipas, vm, s]() -> testing::Test* { return new ExampleTest(minipas, vm, s); });
    return RUN_ALL_TESTS();
}
