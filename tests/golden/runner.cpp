// Runs every whole-program case (tests/cases/): NAME.pas is compiled by the
// minipas binary and its exit status, output file, standard output and
// standard error are compared byte for byte with NAME.expect:
//
//   status N
//   area AREA          the part of the language the case exercises, by
//                      which minipas-check counts it (check/area.h)
//   --- asm
//   ...lines of the output file...
//   --- stdout
//   ...
//   --- stderr
//   ...
//
// Each line of a section stands for that line and a newline.
//
// Every case is also compiled in-process, as minipas-vm and the playground
// compile a source, and must give the same status, assembly, listing and
// report, with a source line recorded for each line of the assembly.  A
// program without NAME.expect (the examples) is held to what the binary gives.
//
// A case where the plain translation writes something else (a guarded fault,
// codegen/guards.h) holds it beside, in NAME.as-defined.expect: the case is then
// compiled once more with --as-defined, by the binary and in-process.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compiler/compile.h"

namespace fs = std::filesystem;

namespace {

std::string compiler;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct expectation {
    int status = -1;
    std::map<std::string, std::string> sections;
};

expectation parse_expect(const fs::path& p) {
    expectation e;
    std::istringstream in(slurp(p));
    std::string line, current;
    bool first = true;
    while (std::getline(in, line)) {
        if (first) {
            first = false;
            if (line.rfind("status ", 0) == 0) {
                e.status = std::stoi(line.substr(7));
                continue;
            }
        }
        if (current.empty() && line.rfind("area ", 0) == 0) continue;
        if (line.rfind("--- ", 0) == 0) {
            current = line.substr(4);
            e.sections[current];
            continue;
        }
        if (!current.empty()) e.sections[current] += line + "\n";
    }
    return e;
}

struct outcome {
    int status = -1;
    std::string asm_text, out, err;
};

outcome run(const fs::path& source, const fs::path& dir, bool as_defined) {
    fs::create_directories(dir);
    fs::remove(dir / "out.asm");
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        int in = open("/dev/null", O_RDONLY);
        int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        std::string src = source.string();
        std::vector<char*> argv = {compiler.data()};
        if (as_defined) argv.push_back(const_cast<char*>("--as-defined"));
        argv.insert(argv.end(), {src.data(), const_cast<char*>("out.asm"), nullptr});
        execv(compiler.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    outcome o;
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    o.asm_text = slurp(dir / "out.asm");
    o.out = slurp(dir / "stdout.txt");
    o.err = slurp(dir / "stderr.txt");
    return o;
}

// The first line where two texts differ, shown with both versions.
std::string first_difference(const std::string& want, const std::string& got) {
    std::istringstream a(want), b(got);
    std::string la, lb;
    for (int n = 1;; ++n) {
        bool ha = static_cast<bool>(std::getline(a, la));
        bool hb = static_cast<bool>(std::getline(b, lb));
        if (!ha && !hb) return "texts differ only in the final newline";
        if (!ha || !hb || la != lb) {
            std::ostringstream m;
            m << "line " << n << "\n  expected: [" << (ha ? la : "<end>") << "]\n  actual:   ["
              << (hb ? lb : "<end>") << "]";
            return m.str();
        }
    }
}

// Each case's outputs go in a directory of its own under this one, which
// goes away when the run ends.
fs::path scratch_root() { return fs::temp_directory_path() / ("minipas-golden-" + std::to_string(getpid())); }

class golden_case : public testing::Test {
public:
    golden_case(fs::path source, fs::path expect, bool as_defined)
        : source_(std::move(source)), expect_(std::move(expect)), as_defined_(as_defined) {}
    void TestBody() override {
        fs::path dir = scratch_root() / (source_.stem().string() + (as_defined_ ? ".as-defined" : ""));
        outcome o = run(source_, dir, as_defined_);
        fs::remove_all(dir);
        outcome want = o;
        if (fs::exists(expect_)) {
            expectation e = parse_expect(expect_);
            ASSERT_GE(e.status, 0) << expect_ << ": first line must be 'status N'";
            for (const char* s : {"asm", "stdout", "stderr"})
                ASSERT_TRUE(e.sections.count(s)) << expect_ << ": missing section --- " << s;
            want = {e.status, e.sections["asm"], e.sections["stdout"], e.sections["stderr"]};
            compare("binary", want, o);
        }
        compilation c = compile_memory(slurp(source_), {.as_defined = as_defined_, .record_lines = true});
        compare("in-process", want, {c.status, c.assembly, c.listing, c.report.empty() ? "" : c.report + "\n"});
        EXPECT_EQ(c.debug.lines.size(), static_cast<std::size_t>(std::count(c.assembly.begin(), c.assembly.end(), '\n')))
            << "one recorded source line per assembly line";
    }

    static void compare(const char* how, const outcome& want, const outcome& got) {
        SCOPED_TRACE(how);
        EXPECT_EQ(got.status, want.status) << "stderr: " << got.err;
        EXPECT_TRUE(got.asm_text == want.asm_text) << "assembly, " << first_difference(want.asm_text, got.asm_text);
        EXPECT_TRUE(got.out == want.out) << "stdout, " << first_difference(want.out, got.out);
        EXPECT_TRUE(got.err == want.err) << "stderr, " << first_difference(want.err, got.err);
    }

private:
    fs::path source_, expect_;
    bool as_defined_;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc < 3) {
        std::cerr << "usage: golden_runner MINIPAS CASE_DIR...\n";
        return 2;
    }
    compiler = fs::absolute(argv[1]).string();
    std::vector<fs::path> sources;
    for (int i = 2; i < argc; ++i)
        for (const auto& f : fs::directory_iterator(argv[i]))
            if (f.path().extension() == ".pas") sources.push_back(fs::absolute(f.path()));
    std::sort(sources.begin(), sources.end());
    for (const fs::path& src : sources) {
        fs::path expect = src;
        expect.replace_extension(".expect");
        std::string dir = src.parent_path().filename().string();
        testing::RegisterTest(dir.c_str(), src.stem().c_str(), nullptr, nullptr, __FILE__, __LINE__,
                              [=]() -> testing::Test* { return new golden_case(src, expect, false); });
        fs::path as_defined = src;
        as_defined.replace_extension(".as-defined.expect");
        if (fs::exists(as_defined))
            testing::RegisterTest(dir.c_str(), (src.stem().string() + "_as_defined").c_str(), nullptr, nullptr,
                                  __FILE__, __LINE__,
                                  [=]() -> testing::Test* { return new golden_case(src, as_defined, true); });
    }
    int status = RUN_ALL_TESTS();
    std::error_code ec;
    fs::remove_all(scratch_root(), ec);
    return status;
}
