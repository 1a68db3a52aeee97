// Runs minipas-vm on every tests/vm/cases/NAME.asm and checks its exit status,
// standard output and standard error.  The expectations sit in comment lines
// at the end of the case, where the machine ignores them and they do not move
// the line numbers of the code above:
//   ; args: --stack 64        options placed before the file name
//   ; stdin: 1 2 3            one line of standard input (repeatable)
//   ; stdout: 6               one expected line of output (repeatable)
//   ; stderr: Runtime error: division by zero at line 4
//   ; status: 3               expected exit status (default 0)
// Usage: vm_case_runner MINIPAS_VM CASES_DIR [gtest options]
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <vector>

#include "process.h"

namespace fs = std::filesystem;

namespace {

struct Case {
    std::string args, input, out, err;
    int status = 0;
};

Case read_case(const fs::path& file) {
    Case c;
    std::istringstream text(vmtest::slurp(file));
    std::string line;
    while (std::getline(text, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto value = [&](const std::string& key, std::string& out) {
            const std::string tag = "; " + key + ":";
            if (line.rfind(tag, 0) != 0) return false;
            out = line.substr(tag.size());
            if (!out.empty() && out.front() == ' ') out.erase(0, 1);
            return true;
        };
        std::string v;
        if (value("args", v)) c.args += " " + v;
        else if (value("stdin", v)) c.input += v + "\n";
        else if (value("stdout", v)) c.out += v + "\n";
        else if (value("stderr", v)) c.err += v + "\n";
        else if (value("status", v)) c.status = std::stoi(v);
    }
    return c;
}

class CaseTest : public testing::Test {
public:
    CaseTest(std::string vm, fs::path file) : vm_(std::move(vm)), file_(std::move(file)) {}
    void TestBody() override {
        Case c = read_case(file_);
        vmtest::scratch_dir dir;
        vmtest::Result r =
            vmtest::run(vmtest::quote(vm_) + c.args + " " + vmtest::quote(file_.string()), c.input, dir);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }

private:
    std::string vm_;
    fs::path file_;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc != 3) {
        std::cerr << "usage: vm_case_runner MINIPAS_VM CASES_DIR\n";
        return 2;
    }
    std::string vm = fs::absolute(argv[1]).string();
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(argv[2]))
        if (e.path().extension() == ".asm") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files)
        testing::RegisterTest("VmCase", f.stem().string().c_str(), nullptr, nullptr, __FILE__, __LINE__,
                              [vm, f]() -> testing::Test* { return new CaseTest(vm, f); });
    return RUN_ALL_TESTS();
}
