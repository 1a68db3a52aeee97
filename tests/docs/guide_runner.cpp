// Keeps docs/language.md honest: every program in it is compiled, and run
// where the guide shows what it prints; every row of its table of Pascal
// habits is checked against the compiler (see guide.h for the conventions).
// Usage: guide_runner MINIPAS MINIPAS_VM GUIDE.md [gtest options]
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>

#include <gtest/gtest.h>

#include "guide.h"

namespace fs = std::filesystem;

namespace {

std::string minipas, vm;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Trailing blanks of each line dropped: the listing and the assembly pad
// some lines with spaces, which an editor may strip from the guide.
std::string unpadded(const std::string& text) {
    std::istringstream in(text);
    std::string line, out;
    while (std::getline(in, line)) {
        line.erase(line.find_last_not_of(' ') + 1);
        out += line + "\n";
    }
    return out;
}

struct result {
    int status = -1;
    std::string out, err;
};

// A directory of its own for each test, removed with it.
class scratch {
public:
    scratch() {
        static std::atomic<int> counter{0};
        path_ = fs::temp_directory_path() /
                ("minipas-guide-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(path_);
    }
    ~scratch() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    scratch(const scratch&) = delete;
    scratch& operator=(const scratch&) = delete;
    const fs::path& path() const { return path_; }

    result run(const std::string& command, const std::string& input) const {
        std::ofstream(path_ / "stdin", std::ios::binary) << input;
        std::string line = "cd " + quote(path_.string()) + " && " + command + " < stdin > stdout 2> stderr";
        int raw = std::system(line.c_str());
        result r;
        r.status = (raw != -1 && WIFEXITED(raw)) ? WEXITSTATUS(raw) : -1;
        r.out = slurp(path_ / "stdout");
        r.err = slurp(path_ / "stderr");
        return r;
    }

private:
    fs::path path_;
};

result compile(const scratch& s, const std::string& source) {
    std::ofstream(s.path() / "prog.pas", std::ios::binary) << source;
    return s.run(quote(minipas) + " prog.pas prog.asm", "");
}

// The status that goes with an error line: 1 for a compile error, 2 for the
// scanner's own message.
int status_of(const std::string& error) { return error.rfind("Error:", 0) == 0 ? 1 : 2; }

// Compiles a program that should compile, checks what the guide shows of the
// compile, and runs it when the guide shows its output.
void check_program(const guide::program& p) {
    scratch s;
    result c = compile(s, p.source);
    auto at = p.attached;
    if (at.count("error")) {
        EXPECT_EQ(c.err, at["error"]);
        EXPECT_EQ(c.status, status_of(at["error"]));
        return;
    }
    ASSERT_EQ(c.status, 0) << c.err;
    EXPECT_EQ(c.err, "");
    if (at.count("listing")) {
        EXPECT_EQ(unpadded(c.out), unpadded(at["listing"]));
    }
    if (at.count("asm")) {
        EXPECT_EQ(unpadded(slurp(s.path() / "prog.asm")), unpadded(at["asm"]));
    }
    if (at.count("output")) {
        result r = s.run(quote(vm) + " prog.asm", at.count("input") ? at["input"] : "");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, at["output"]);
    }
}

// The habit's program fails with exactly the row's error line, that line
// names the row's source line, and the fixed program prints what it shows.
void check_habit(const guide::habit_row& row, const guide::program& habit, const guide::program& fix) {
    {
        scratch s;
        result c = compile(s, habit.source);
        EXPECT_EQ(c.err, row.error + "\n");
        EXPECT_EQ(c.status, status_of(row.error));
        auto in_line = row.error.rfind(" in line ");
        if (in_line == std::string::npos) {
            EXPECT_EQ(row.named, "none");
        } else {
            int n = std::stoi(row.error.substr(in_line + 9));
            std::istringstream src(habit.source);
            std::string line;
            for (int i = 0; i < n && std::getline(src, line); ++i) {
            }
            line.erase(0, line.find_first_not_of(" \t"));
            line.erase(line.find_last_not_of(" \t") + 1);
            EXPECT_EQ(line, row.named) << "line " << n << " of the habit's program";
        }
    }
    check_program(fix);
}

// A test whose body is a function, for tests registered at run time.
class body_test : public testing::Test {
public:
    explicit body_test(std::function<void()> body) : body_(std::move(body)) {}
    void TestBody() override { body_(); }

private:
    std::function<void()> body_;
};

void add(const char* suite, const std::string& name, std::function<void()> body) {
    testing::RegisterTest(suite, name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                          [body]() -> testing::Test* { return new body_test(body); });
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc != 4) {
        std::cerr << "usage: guide_runner MINIPAS MINIPAS_VM GUIDE.md\n";
        return 2;
    }
    minipas = fs::absolute(argv[1]).string();
    vm = fs::absolute(argv[2]).string();
    guide::document d = guide::read(slurp(argv[3]));

    // A guide that cannot be read is a failure, not an empty run.
    add("Guide", "layout", [d] {
        for (const auto& p : d.problems) ADD_FAILURE() << p;
        EXPECT_FALSE(d.programs.empty()) << "no pascal blocks found";
        EXPECT_FALSE(d.rows.empty()) << "no table of Pascal habits found";
    });
    for (const guide::program& p : d.programs)
        add("GuideProgram", "line_" + std::to_string(p.line), [p] { check_program(p); });
    for (const auto& [n, row] : d.rows) {
        if (!d.habits.count(n) || !d.fixes.count(n)) continue;  // reported by Guide.layout
        add("PascalHabit", "habit_" + std::to_string(n),
            [r = row, h = d.habits.at(n), f = d.fixes.at(n)] { check_habit(r, h, f); });
    }
    return RUN_ALL_TESTS();
}
