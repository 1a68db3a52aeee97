// Runs minipas-vm on every tests/vm/cases/NAME.asm and checks its exit status,
// standard output and standard error.  The expectations sit in comment lines
// at the end of the case, where the machine ignores them and they do not move
// the line numbers of the code above:
//   ; args: --stack 64        options placed before the file name
//   ; stdin: 1 2 3            one line of standard input (repeatable)
//   ; stdout: 6               one expected line of output (repeatable)
//   ; stderr: Runtime error: division by zero at line 4
//   ; status: 3               expected exit status (default 0)
// A case may run its program several times: each "; run: WORD" line starts
// a run, tested as NAME_WORD, which takes what the lines before the first
// run say and adds its own lines.  A case without one is one run, NAME.
// Usage: vm_case_runner MINIPAS_VM CASES_DIR [gtest options]
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "process.h"

namespace fs = std::filesystem;

namespace {

struct Case {
    std::string args, input, out, err;
    int status = 0;
};

// The runs of one case file, each with its name.
std::vector<std::pair<std::string, Case>> read_runs(const fs::path& file) {
    Case shared;
    std::vector<std::pair<std::string, Case>> runs;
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
        if (value("run", v)) {
            runs.emplace_back(file.stem().string() + "_" + v, shared);
            continue;
        }
        Case& c = runs.empty() ? shared : runs.back().second;
        if (value("args", v)) c.args += " " + v;
        else if (value("stdin", v)) c.input += v + "\n";
        else if (value("stdout", v)) c.out += v + "\n";
        else if (value("stderr", v)) c.err += v + "\n";
        else if (value("status", v)) c.status = std::stoi(v);
    }
    if (runs.empty()) runs.emplace_back(file.stem().string(), shared);
    return runs;
}

class CaseTest : public testing::Test {
public:
    CaseTest(std::string vm, fs::path file, Case c) : vm_(std::move(vm)), file_(std::move(file)), c_(std::move(c)) {}
    void TestBody() override {
        const Case& c = c_;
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
    Case c_;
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
        for (const auto& [name, c] : read_runs(f))
            testing::RegisterTest("VmCase", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                                  [vm, f, c]() -> testing::Test* { return new CaseTest(vm, f, c); });
    return RUN_ALL_TESTS();
}
