// Keeps docs/language.md honest: every program in it is compiled, and run
// where the guide shows what it prints, from its assembly and checked from
// its source; every row of its table of Pascal habits is checked against
// the compiler or a checked run (see guide.h for the conventions); the
// sentences that say what a run does are run too.
// Usage: guide_runner MINIPAS MINIPAS_VM GUIDE.md [gtest options]
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "guide.h"
#include "vm/process.h"

namespace fs = std::filesystem;

namespace {

std::string minipas, vm;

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

using vmtest::quote;
using vmtest::slurp;
using result = vmtest::Result;
using scratch = vmtest::scratch_dir;

result compile(const fs::path& dir, const std::string& source) {
    std::ofstream(dir / "prog.pas", std::ios::binary) << source;
    return vmtest::run("cd " + quote(dir.string()) + " && " + quote(minipas) + " prog.pas prog.asm", "", dir);
}

// The status that goes with an error line: 1 for a compile error, 2 for the
// scanner's own message.
int status_of(const std::string& error) { return error.rfind("Error:", 0) == 0 ? 1 : 2; }

// Compiles a program that should compile, checks what the guide shows of the
// compile, and runs it when the guide shows its output.
void check_program(const guide::program& p) {
    scratch s;
    const fs::path& dir = s;
    result c = compile(dir, p.source);
    auto at = p.attached;
    if (at.count("error")) {
        EXPECT_EQ(c.err, at["error"]);
        EXPECT_EQ(c.status, status_of(at["error"]));
        return;
    }
    ASSERT_EQ(c.status, 0) << c.err;
    EXPECT_EQ(c.err, "");
    {
        // A program the guide shows compiles with no warning.
        result w = vmtest::run("cd " + quote(dir.string()) + " && " + quote(vm) + " --check prog.pas", "", dir);
        EXPECT_EQ(w.status, 0);
        EXPECT_EQ(w.err, "");
    }
    if (at.count("listing")) {
        EXPECT_EQ(unpadded(c.out), unpadded(at["listing"]));
    }
    if (at.count("asm")) {
        EXPECT_EQ(unpadded(slurp(dir / "prog.asm")), unpadded(at["asm"]));
    }
    const std::string input = at.count("input") ? at["input"] : "";
    if (at.count("runtime")) {
        // Stopped by a check: what it wrote first, then the error and chain.
        result r = vmtest::run("cd " + quote(dir.string()) + " && " + quote(vm) + " prog.pas", input, dir);
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.err, at["runtime"]);
        EXPECT_EQ(r.out, at.count("output") ? at["output"] : "");
        return;
    }
    if (at.count("output")) {
        result r = vmtest::run(quote(vm) + " " + quote((dir / "prog.asm").string()), input, dir);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, at["output"]);
        // The same checked from the source: no check fires in a program
        // the guide shows working.
        result c = vmtest::run("cd " + quote(dir.string()) + " && " + quote(vm) + " prog.pas", input, dir);
        EXPECT_EQ(c.status, 0) << c.err;
        EXPECT_EQ(c.err, "");
        EXPECT_EQ(c.out, at["output"]);
    }
}

// The line of `source` numbered `n`, without its leading and trailing blanks.
std::string source_line(const std::string& source, int n) {
    std::istringstream src(source);
    std::string line;
    for (int i = 0; i < n && std::getline(src, line); ++i) {
    }
    line.erase(0, line.find_first_not_of(" \t"));
    line.erase(line.find_last_not_of(" \t") + 1);
    return line;
}

// A habit that compiles and goes wrong as it runs: the checked run stops
// with the row's error line, which names the row's source line, and then
// the row's first line of the call chain.
void check_runtime_habit(const guide::habit_row& row, const guide::program& habit) {
    scratch s;
    result c = compile(s, habit.source);
    ASSERT_EQ(c.status, 0) << c.err;
    result r = vmtest::run("cd " + quote(fs::path(s).string()) + " && " + quote(vm) + " prog.pas", "", s);
    EXPECT_EQ(r.status, 3);
    std::istringstream lines(r.err);
    std::string first, chain;
    std::getline(lines, first);
    std::getline(lines, chain);
    EXPECT_EQ(first, row.error);
    EXPECT_EQ(chain, "  " + row.explains);
    EXPECT_EQ(row.hint, "");
    auto at = row.error.rfind(" at line ");
    ASSERT_NE(at, std::string::npos);
    int n = std::stoi(row.error.substr(at + 9));
    EXPECT_EQ(source_line(habit.source, n), row.named) << "line " << n << " of the habit's program";
}

// The habit's program fails with exactly the row's error line, that line
// names the row's source line, and the fixed program prints what it shows.
void check_habit(const guide::habit_row& row, const guide::program& habit, const guide::program& fix) {
    if (row.error.rfind("Runtime error: ", 0) == 0) {
        check_runtime_habit(row, habit);
    } else {
        scratch s;
        result c = compile(s, habit.source);
        EXPECT_EQ(c.err, row.error + "\n");
        EXPECT_EQ(c.status, status_of(row.error));
        auto in_line = row.error.rfind(" in line ");
        if (in_line == std::string::npos) {
            EXPECT_EQ(row.named, "none");
        } else {
            int n = std::stoi(row.error.substr(in_line + 9));
            EXPECT_EQ(source_line(habit.source, n), row.named) << "line " << n << " of the habit's program";
        }
        // minipas-vm says the same first line, then explains it.
        result e = vmtest::run("cd " + quote(fs::path(s).string()) + " && " + quote(vm) + " --check prog.pas", "", s);
        EXPECT_EQ(e.status, status_of(row.error));
        std::istringstream lines(e.err);
        std::string first, where, hint;
        std::getline(lines, first);
        std::getline(lines, where);
        EXPECT_EQ(first, row.error);
        EXPECT_EQ(where, "prog.pas:" + row.explains);
        for (std::string l; std::getline(lines, l);)
            if (l.rfind("  hint: ", 0) == 0) hint = l.substr(2);
        EXPECT_EQ(hint, row.hint);
    }
    check_program(fix);
}

// What the guide says a run does, each sentence beside a program whose run
// shows it: the sentence must stand in the guide (blanks and line breaks
// aside), and the run must do what it says.
struct claim {
    const char* name;
    const char* sentence;
    std::string program;  // a whole program, run from its source as prog.pas
    std::string args;     // minipas-vm's options before the file
    int status;
    std::string out;
    std::string err_start;  // the start of standard error
};

const std::string claim_head = "program c(input, output);\n";

std::vector<claim> claims() {
    const std::string overflow = claim_head + "var x: integer;\nbegin\n  x := 2147483647;\n  x := x + 1;\n  write(x)\nend.\n";
    return {
        {"index_checked",
         "Indexes are checked when a program runs from its source: an index outside the bounds stops the run with a "
         "runtime error.",
         claim_head + "var a: array [1..5] of integer;\nvar i: integer;\nbegin\n  i := 6;\n  a[i] := 1\nend.\n", "", 3,
         "", "Runtime error: index 6 is outside a[1..5] at line 6 "},
        {"index_unchecked",
         "Only an unchecked run reads or overwrites whatever lies next to the array",
         claim_head + "var a: array [1..5] of integer;\nvar i: integer;\nbegin\n  i := 6;\n  a[i] := 1;\n  write(7)\nend.\n",
         " --unchecked", 0, "7\n", ""},
        {"overflow_checked",
         "arithmetic that goes past either end stops a checked run with an integer overflow", overflow, "", 3, "",
         "Runtime error: integer overflow in 2147483647 + 1 at line 5 "},
        {"overflow_unchecked", "(an unchecked run wraps around to the other end)", overflow, " --unchecked", 0,
         "-2147483648\n", ""},
        {"division_by_zero", "Dividing by zero, with `/`, `div` or `mod`, stops the program with a runtime error.",
         claim_head + "var x: integer;\nbegin\n  x := 0;\n  write(7 mod x)\nend.\n", " --unchecked", 3, "",
         "Runtime error: division by zero at line 5 "},
        {"bare_write_refused",
         "`write;` and `read;` compile (into calls of subprograms no program has), but `minipas-vm` refuses to run "
         "such a program, before anything runs, naming each of them: `write needs the values to write in "
         "parentheses: write(x)`.",
         claim_head + "begin\n  write(1);\n  write\nend.\n", "", 3, "",
         "prog.pas:4:3: error: write needs the values to write in parentheses: write(x)\n"},
        {"parameter_warned",
         "a function that assigns to one of its parameters (which changes the caller's variable;",
         claim_head + "var k: integer;\nfunction f(n: integer): integer;\nbegin\n  n := 0;\n  f := 1\nend;\n"
                      "begin\n  k := 5;\n  write(f(k), k)\nend.\n",
         "", 0, "1\n0\n", "prog.pas:5:3: warning: every parameter is passed by address"},
        {"division_warned", "(`mean := sum / n` stores 1.0 for 5 / 3)",
         claim_head + "var sum, n: integer;\nvar mean: real;\nbegin\n  sum := 5;\n  n := 3;\n  mean := sum / n;\n"
                      "  write(mean)\nend.\n",
         "", 0, "1.0\n", "prog.pas:7:15: warning: '/' of two integers"},
    };
}

std::string one_spaced(const std::string& text) {
    std::string out;
    for (char c : text) {
        bool blank = c == ' ' || c == '\n' || c == '\t';
        if (!blank) out += c;
        else if (!out.empty() && out.back() != ' ') out += ' ';
    }
    return out;
}

void check_claim(const claim& c, const std::string& guide_text) {
    EXPECT_NE(one_spaced(guide_text).find(one_spaced(c.sentence)), std::string::npos) << "not in the guide: " << c.sentence;
    scratch s;
    std::ofstream(fs::path(s) / "prog.pas", std::ios::binary) << c.program;
    result r = vmtest::run("cd " + quote(fs::path(s).string()) + " && " + quote(vm) + c.args + " prog.pas", "", s);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err.substr(0, c.err_start.size()), c.err_start) << r.err;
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
    const std::string text = slurp(argv[3]);
    for (const claim& c : claims()) add("GuideClaim", c.name, [c, text] { check_claim(c, text); });
    return RUN_ALL_TESTS();
}
