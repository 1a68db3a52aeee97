// minipas-check as a student runs it: against minipas itself, where nothing
// may differ, and against compilers broken in one known way (the scripts in
// candidates/, each wrapping minipas), where the report must name the part
// and the first differing line, and the saved program must be small and
// still show the same difference.
//
// Arguments: MINIPAS_CHECK MINIPAS CANDIDATES_DIR EXAMPLES_DIR CASES_DIR
//            SHRINK_SECONDS HANG_TIMEOUT
// The last two are the shrinker's time and the time limit for the compiler
// that hangs: a build under the sanitizers runs every compiler several times
// slower and needs more of both.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "words.h"

namespace fs = std::filesystem;

namespace {

std::string checker, minipas, candidates, examples, cases;
std::string shrink_seconds, hang_timeout;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A directory per test, removed after it.
class scratch_dir {
public:
    scratch_dir() {
        static std::atomic<int> counter{0};
        path_ = fs::temp_directory_path() /
                ("minipas-check-cli-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(path_);
    }
    ~scratch_dir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

struct check_result {
    int status = -1;
    std::string report, errors;
};

// minipas-check ARGS in `dir`, with the candidate `broken` from candidates/
// (given minipas as its first argument) or minipas itself.
check_result run_check(const fs::path& dir, const std::string& args, const std::string& broken = "") {
    std::string candidate = broken.empty() ? quote(minipas) : quote(candidates + "/" + broken) + " " + quote(minipas);
    std::string line = "cd " + quote(dir.string()) + " && " + quote(checker) + " " + args + " -- " + candidate +
                       " > report.txt 2> errors.txt";
    int raw = std::system(line.c_str());
    check_result r;
    r.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.report = slurp(dir / "report.txt");
    r.errors = slurp(dir / "errors.txt");
    return r;
}

// The lines of the report about the first differing program, from its FAIL
// line to the blank line after it.
std::vector<std::string> first_failure(const std::string& report) {
    std::vector<std::string> block;
    for (const std::string& l : lines_of(report)) {
        if (block.empty() && !l.starts_with("FAIL ")) continue;
        if (l.empty()) break;
        block.push_back(l);
    }
    return block;
}

std::string field(const std::vector<std::string>& block, const std::string& start) {
    for (const std::string& l : block)
        if (l.starts_with(start)) return l.substr(start.size());
    return "";
}

// A quoted line of the report back to its text (the programs here use no
// escapes).
std::string unquote(const std::string& shown) {
    EXPECT_TRUE(shown.size() >= 2 && shown.front() == '"' && shown.back() == '"') << shown;
    return shown.size() >= 2 ? shown.substr(1, shown.size() - 2) : shown;
}

// What the block says about the saved program: its path and line count.
struct saved_program {
    fs::path pas;
    int lines = 0;
};
saved_program saved_of(const std::vector<std::string>& block) {
    std::string p = field(block, "  program: ");
    saved_program s;
    std::size_t end = p.find(".pas, ");
    if (end == std::string::npos) return s;
    s.pas = p.substr(0, end + 4);
    s.lines = check_test::number_after(p, ".pas, ");
    return s;
}

// Whether the program declares a variable of type real: "var", then no ";"
// or ":" up to a ":", blanks, "real", blanks, ";" (the test the broken
// compiler makes).
bool declares_real_variable(const std::string& text) {
    for (std::size_t at = check_test::find_word(text, "var"); at != std::string::npos;
         at = check_test::find_word(text, "var", at + 1)) {
        std::size_t colon = text.find_first_of(";:", at);
        if (colon == std::string::npos || text[colon] != ':') continue;
        std::size_t semicolon = text.find(';', colon);
        if (semicolon == std::string::npos) continue;
        std::string type = text.substr(colon + 1, semicolon - colon - 1);
        std::size_t first = type.find_first_not_of(" \t\n\r\f\v"), last = type.find_last_not_of(" \t\n\r\f\v");
        if (first != std::string::npos && type.substr(first, last - first + 1) == "real") return true;
    }
    return false;
}

int count_pas(const std::string& dir) {
    int n = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) n += e.path().extension() == ".pas";
    return n;
}

// The common checks on a broken candidate's report: caught, one differing
// program reported, its first part named, its saved program small, the
// command that reproduces it right, and the saved program showing the same
// first part when checked again.
std::vector<std::string> expect_caught(const fs::path& dir, const check_result& r, const std::string& broken,
                                       const std::string& first_part) {
    EXPECT_EQ(r.status, 1) << r.errors;
    EXPECT_TRUE(r.report.ends_with("\n0 passed, 1 failed\n") || r.report.ends_with(" passed, 1 failed\n")) << r.report;
    std::vector<std::string> block = first_failure(r.report);
    EXPECT_GE(block.size(), 4u) << r.report;
    if (block.size() < 4) return block;
    EXPECT_TRUE(block[1].starts_with("  " + first_part)) << block[1];
    saved_program s = saved_of(block);
    EXPECT_GE(s.lines, 1) << r.report;
    EXPECT_LE(s.lines, 10) << r.report;
    const fs::path pas = dir / s.pas;
    EXPECT_TRUE(fs::exists(pas)) << pas;
    for (const char* ext : {".asm", ".lst", ".err", ".status"}) {
        fs::path expected = pas;
        EXPECT_TRUE(fs::exists(expected.replace_extension(ext))) << expected;
    }
    EXPECT_EQ(field(block, "  reproduce: "),
              candidates + "/" + broken + " " + minipas + " " + s.pas.string() + " out.asm");
    // The saved program, checked on its own, differs in the same first part.
    check_result again = run_check(dir, "--program " + quote(s.pas.string()) + " --failures again -j1", broken);
    std::vector<std::string> again_block = first_failure(again.report);
    EXPECT_EQ(again.status, 1);
    EXPECT_TRUE(again_block.size() > 1 && again_block[1].starts_with("  " + first_part)) << again.report;
    return block;
}

std::string random_run() {
    return "--no-bundled --random 200 --seed 2026 --max-failures 1 --shrink-time " + shrink_seconds + " -j2";
}

}  // namespace

// The counts of the line on the programs where minipas's two forms differ:
// the definition matched, the safer form matched, neither.
std::array<int, 3> form_counts(const std::string& report) {
    for (const std::string& l : lines_of(report))
        if (l.starts_with("minipas's two forms differ on "))
            return {check_test::number_after(l, ": "), check_test::number_after(l, "definition, "),
                    check_test::number_after(l, "safer form, ")};
    return {-1, -1, -1};
}

// Every bundled program and 500 generated ones pass, whichever form of
// minipas the candidate is: it matches the definition or the safer form on
// each program where the two differ, and the summary counts those apart.
void expect_all_agree(const std::string& candidate, bool as_defined) {
    scratch_dir dir;
    check_result r = run_check(dir.path(), "--random 500 --seed 2026 -j2", candidate);
    EXPECT_EQ(r.status, 0) << r.errors;
    std::array<int, 3> forms = form_counts(r.report);
    EXPECT_GT(forms[0] + forms[1], 0) << r.report;
    EXPECT_EQ(forms[as_defined ? 1 : 0], 0) << r.report;
    EXPECT_EQ(forms[2], 0) << r.report;
    EXPECT_EQ(r.report.find("matches minipas's safer form:") != std::string::npos, !as_defined) << r.report;
    int total = 500 + count_pas(examples) + count_pas(cases);
    std::vector<std::string> lines = lines_of(r.report);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), std::to_string(total) + " passed, 0 failed");
    EXPECT_EQ(r.report.find("FAIL "), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.path() / "check-failures"));
    // One line per area before the total, and they add up.
    int sum = 0, areas = 0;
    for (const std::string& l : lines) {
        if (!l.ends_with(" passed, 0 failed") || l.find(": ") == std::string::npos) continue;
        sum += check_test::number_after(l, ": ");
        ++areas;
    }
    EXPECT_EQ(areas, 7);
    EXPECT_EQ(sum, total);
}

TEST(check_cli, minipas_agrees_with_itself_on_the_bundled_and_500_random_programs) { expect_all_agree("", false); }

TEST(check_cli, the_language_as_defined_agrees_on_the_bundled_and_500_random_programs) {
    expect_all_agree("as_defined.sh", true);
}

// One option each holds the candidate to one form: minipas in its safer
// form fails where the definition is asked for, the definition where the
// safer form is.
TEST(check_cli, one_form_demanded) {
    scratch_dir dir;
    const std::string program = "--program " + quote(cases + "/sound_mixed_comparison.pas") + " -j1 ";
    struct demand {
        std::string option, candidate;
        int status;
        const char* matches;  // the JSON's "matches" of the program
    } demands[] = {
        {"", "", 0, "\"matches\": \"safer\""},
        {"", "as_defined.sh", 0, "\"matches\": \"as-defined\""},
        {"--as-defined", "", 1, "\"matches\": null"},
        {"--as-defined", "as_defined.sh", 0, "\"matches\": \"as-defined\""},
        {"--safer", "", 0, "\"matches\": \"safer\""},
        {"--safer", "as_defined.sh", 1, "\"matches\": null"},
    };
    for (const demand& d : demands) {
        SCOPED_TRACE(d.option + " " + d.candidate);
        check_result r = run_check(dir.path(), program + d.option, d.candidate);
        EXPECT_EQ(r.status, d.status) << r.report;
        EXPECT_EQ(r.report.find("FAIL sound_mixed_comparison") != std::string::npos, d.status == 1) << r.report;
        check_result j = run_check(dir.path(), program + d.option + " --json", d.candidate);
        EXPECT_NE(j.report.find(d.matches), std::string::npos) << j.report;
        EXPECT_NE(j.report.find("\"forms_differ\": true"), std::string::npos) << j.report;
    }
    check_result both = run_check(dir.path(), program + "--as-defined --safer");
    EXPECT_EQ(both.status, 2);
}

TEST(check_cli, a_listing_changed_where_a_real_is_declared) {
    scratch_dir dir;
    check_result r = run_check(dir.path(), random_run(), "listing_real.sh");
    std::vector<std::string> block = expect_caught(dir.path(), r, "listing_real.sh", "listing (standard output) differs at line ");
    ASSERT_GE(block.size(), 4u);
    // Only the listing differs; its first differing line is minipas's first
    // line with "real", where the candidate wrote "reaL".
    int line = check_test::number_after(block[1], "at line "), column = check_test::number_after(block[1], ", column ");
    ASSERT_GT(line, 0) << block[1];
    ASSERT_GT(column, 0) << block[1];
    std::string minipas_line = unquote(field(block, "    minipas: "));
    std::string yours_line = unquote(field(block, "    yours:   "));
    std::size_t real = minipas_line.find("real");
    ASSERT_NE(real, std::string::npos) << minipas_line;
    EXPECT_EQ(yours_line, minipas_line.substr(0, real) + "reaL" + minipas_line.substr(real + 4));
    EXPECT_EQ(column, static_cast<int>(real) + 4);
    fs::path lst = dir.path() / saved_of(block).pas;
    std::vector<std::string> listing = lines_of(slurp(lst.replace_extension(".lst")));
    int first_real = 0;
    for (std::size_t i = 0; i < listing.size() && !first_real; ++i)
        if (listing[i].find("real") != std::string::npos) first_real = static_cast<int>(i) + 1;
    EXPECT_EQ(line, first_real);
    EXPECT_EQ(listing[static_cast<std::size_t>(line - 1)], minipas_line);
    // No other part differs.
    EXPECT_EQ(std::count_if(block.begin(), block.end(), [](const std::string& l) { return l.find(" differs") != std::string::npos; }), 1)
        << r.report;
    EXPECT_TRUE(declares_real_variable(slurp(dir.path() / saved_of(block).pas)));
}

TEST(check_cli, the_last_assembly_line_dropped_after_an_error) {
    scratch_dir dir;
    check_result r = run_check(dir.path(), random_run(), "drop_last_asm_line.sh");
    std::vector<std::string> block = expect_caught(dir.path(), r, "drop_last_asm_line.sh", "assembly (out.asm) differs at line ");
    ASSERT_GE(block.size(), 4u);
    fs::path saved = dir.path() / saved_of(block).pas;
    EXPECT_EQ(slurp(fs::path(saved).replace_extension(".status")), "1\n");
    // The first differing line is minipas's last, which the candidate lacks.
    std::vector<std::string> assembly = lines_of(slurp(fs::path(saved).replace_extension(".asm")));
    ASSERT_FALSE(assembly.empty());
    const int n = static_cast<int>(assembly.size());
    EXPECT_TRUE(block[1].ends_with("differs at line " + std::to_string(n) + ":")) << block[1];
    EXPECT_EQ(unquote(field(block, "    minipas: ")), assembly.back());
    EXPECT_EQ(field(block, "    yours:   "),
              n == 1 ? "(nothing: empty)" : "(no line " + std::to_string(n) + ": it ends after line " + std::to_string(n - 1) + ")");
    // Below minipas's line, the source line it was made from.
    std::string source = field(block, "      made from source line ");
    std::vector<std::string> program = lines_of(slurp(saved));
    int source_line = check_test::number_after(source, "");
    ASSERT_GE(source_line, 1) << r.report;
    ASSERT_LE(source_line, static_cast<int>(program.size()));
    EXPECT_EQ(source, std::to_string(source_line) + ": \"" + program[static_cast<std::size_t>(source_line - 1)] + "\"");
}

TEST(check_cli, exit_status_0_on_an_undeclared_name) {
    scratch_dir dir;
    check_result r = run_check(dir.path(), random_run(), "undeclared_exit0.sh");
    std::vector<std::string> block = expect_caught(dir.path(), r, "undeclared_exit0.sh", "status differs: ");
    ASSERT_GE(block.size(), 4u);
    EXPECT_EQ(block[1], "  status differs: minipas exits 1, yours exits 0");
    EXPECT_FALSE(block[2].starts_with("  error line"));  // the error line itself is right
    fs::path saved = dir.path() / saved_of(block).pas;
    EXPECT_TRUE(slurp(saved.replace_extension(".err")).starts_with("Error:Undeclared variable "));
}

TEST(check_cli, a_compiler_that_hangs_on_while) {
    scratch_dir dir;
    const auto start = std::chrono::steady_clock::now();
    check_result r = run_check(dir.path(), random_run() + " --timeout " + hang_timeout, "hang_on_while.sh");
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::vector<std::string> block = expect_caught(dir.path(), r, "hang_on_while.sh", "status differs: ");
    ASSERT_GE(block.size(), 4u);
    EXPECT_EQ(block[1], "  status differs: minipas exits 0, yours does not finish within " + hang_timeout + " s");
    EXPECT_EQ(block[2], "  assembly file differs: minipas writes out.asm, yours writes no out.asm");
    EXPECT_GT(check_test::count_words(slurp(dir.path() / saved_of(block).pas), "while"), 0);
    // Shrinking keeps to its 10 seconds, give or take the run under way.
    std::string program = field(block, "  program: ");
    std::size_t in = program.find(" tried in ");
    ASSERT_NE(in, std::string::npos) << program;
    const double timeout = std::stod(hang_timeout), shrinking = std::stod(shrink_seconds);
    EXPECT_LE(std::stod(program.substr(in + 10)), shrinking + 2 * timeout);
    // Finding it, shrinking, and the saved program's last run, with room to spare.
    EXPECT_LT(took, shrinking + 40 * timeout + 30) << r.report;
}

// A fault that shows in every program with a listing is one block, led by
// a shrunk program and naming the others, and the report stays short.
TEST(check_cli, one_fault_one_block) {
    scratch_dir dir;
    check_result r = run_check(dir.path(), "--random 200 --seed 2026 -j2 --shrink-time " + shrink_seconds,
                               "drop_last_listing_line.sh");
    EXPECT_EQ(r.status, 1) << r.errors;
    std::vector<std::string> lines = lines_of(r.report);
    EXPECT_LE(lines.size(), 80u) << r.report;
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("FAIL "); }), 1)
        << r.report;
    std::vector<std::string> block = first_failure(r.report);
    ASSERT_GE(block.size(), 4u) << r.report;
    EXPECT_EQ(block[1], "  listing (standard output) differs at line " + std::to_string(check_test::number_after(block[1], "at line ")) + ":");
    EXPECT_EQ(block[2], "    minipas: \"\"");
    saved_program lead = saved_of(block);
    EXPECT_GE(lead.lines, 1);
    EXPECT_LE(lead.lines, 10);
    EXPECT_NE(field(block, "  program: ").find(", shrunk from "), std::string::npos) << r.report;
    // Every differing program is in the block: the lead and the rest.
    ASSERT_FALSE(lines.empty());
    int failed = check_test::number_after(lines.back(), " passed, ");
    EXPECT_GT(failed, 1);
    EXPECT_EQ(check_test::number_after(field(block, "  the same difference in "), ""), failed - 1) << r.report;
    // Each area with a failure counts the one kind.
    for (const std::string& l : lines) {
        if (l.find(" failed") != std::string::npos && l.find(": ") != std::string::npos && !l.ends_with(" 0 failed")) {
            EXPECT_TRUE(l.ends_with(" failed (1 kind)")) << l;
        }
    }
}

TEST(check_cli, a_crash_is_reported_as_one) {
    scratch_dir dir;
    check_result r = run_check(dir.path(), "--program " + quote(cases + "/prog_smallest.pas") + " -j1", "crash.sh");
    EXPECT_EQ(r.status, 1);
    std::vector<std::string> block = first_failure(r.report);
    ASSERT_GE(block.size(), 4u) << r.report;
    EXPECT_EQ(block[0], "FAIL prog_smallest [whole programs]: file " + cases + "/prog_smallest.pas");
    EXPECT_EQ(block[1], "  status differs: minipas exits 0, yours is killed by signal 11 (Segmentation fault)");
    EXPECT_EQ(block[2], "  assembly file differs: minipas writes out.asm, yours writes no out.asm");
    EXPECT_EQ(block[3], "  listing (standard output) differs at line 1:");
    EXPECT_EQ(block[4], "    minipas: \"; Symbol table dump for main program\"");
    EXPECT_EQ(block[5], "    yours:   (nothing: empty)");
    EXPECT_EQ(field(block, "  program: "), "check-failures/prog_smallest.pas, 2 lines");
    // Not generated, so not shrunk: saved as it is.
    EXPECT_EQ(slurp(dir.path() / "check-failures/prog_smallest.pas"), slurp(cases + "/prog_smallest.pas"));
}

TEST(check_cli, the_json_report_holds_the_same) {
    scratch_dir dir;
    std::ofstream(dir.path() / "real_var.pas") << "program p(input, output);\nvar x: real;\nbegin\n  x := 1\nend.\n";
    check_result r = run_check(dir.path(), "--program real_var.pas --json -j1", "listing_real.sh");
    EXPECT_EQ(r.status, 1);
    // The listing of the main program: its title, read, write, lab0, then x
    // on line 5, where "real" takes columns 23 to 26.
    const char* expected[] = {
        "{\"part\": \"listing\", \"line\": 5, \"column\": 26, "
        "\"minipas\": \"; 3 Global variable x real offset=0\", "
        "\"yours\": \"; 3 Global variable x reaL offset=0\", \"source_line\": 0}",
        "\"name\": \"real_var\", \"origin\": \"file\", \"mode\": null",
        "\"saved\": \"check-failures/real_var.pas\", \"lines\": 5, \"original_lines\": 5, \"shrunk\": false",
        "{\"area\": \"whole programs\", \"passed\": 0, \"failed\": 1, \"groups\": 1}",
        "\"groups\": [\n  {\"part\": \"listing\", \"minipas\": \"; N Global variable x real offset=N\", "
        "\"yours\": \"; N Global variable x reaL offset=N / ended 0\", \"count\": 1, \"programs\": [\"real_var\"]}]",
        "\"passed\": 0, \"failed\": 1}\n",
    };
    for (const char* e : expected) EXPECT_NE(r.report.find(e), std::string::npos) << e << "\n" << r.report;
    // Every area once, in the summary's order, and nothing more: the total
    // stands outside the list.
    std::size_t from = r.report.find("\"areas\": ["), to = r.report.find(']', from);
    ASSERT_NE(to, std::string::npos) << r.report;
    std::vector<std::string> areas;
    const std::string tag = "{\"area\": \"";
    for (std::size_t at = r.report.find(tag, from); at < to; at = r.report.find(tag, at + 1)) {
        std::size_t name = at + tag.size();
        areas.push_back(r.report.substr(name, r.report.find('"', name) - name));
    }
    EXPECT_EQ(areas, (std::vector<std::string>{"scanning", "declarations and listing", "expressions", "statements",
                                               "calls", "errors", "whole programs"}))
        << r.report;
}

TEST(check_cli, generate_prints_the_same_program_for_a_seed) {
    scratch_dir dir;
    auto generate = [&](const std::string& args, const std::string& file) {
        std::string line = "cd " + quote(dir.path().string()) + " && " + quote(checker) + " --generate " + args + " > " + file;
        EXPECT_EQ(std::system(line.c_str()), 0);
        return slurp(dir.path() / file);
    };
    std::string valid = generate("--seed 31", "a.pas");
    EXPECT_EQ(generate("--seed 31 --only valid", "b.pas"), valid);
    EXPECT_NE(generate("--seed 32", "c.pas"), valid);
    std::string fault = generate("--seed 31 --only fault", "fault.pas");
    EXPECT_NE(fault, valid);
    auto minipas_status = [&](const std::string& file) {
        std::string line = "cd " + quote(dir.path().string()) + " && " + quote(minipas) + " " + file + " out.asm > /dev/null 2>&1";
        int raw = std::system(line.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    EXPECT_EQ(minipas_status("a.pas"), 0);
    EXPECT_EQ(minipas_status("fault.pas"), 1);
}

TEST(check_cli, a_bad_command_line_is_status_2) {
    scratch_dir dir;
    for (const std::string& args : {std::string("--random"), std::string("--only nothing"),
                                    std::string("--reference /nonexistent/minipas")}) {
        check_result r = run_check(dir.path(), args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_TRUE(r.errors.starts_with("minipas-check: ")) << r.errors;
    }
}

// A report whole, the status 1, and one line naming the file that could
// not be saved: a folder that is no folder, and a name taken by a directory
// (the other files are saved, and nothing half-written or temporary stays).
TEST(check_cli, failure_files_that_cannot_be_written_cost_no_report) {
    scratch_dir dir;
    const std::string program = "--program " + quote(cases + "/prog_smallest.pas") + " -j1 ";
    check_result r = run_check(dir.path(), program + "--failures /dev/full", "crash.sh");
    EXPECT_EQ(r.status, 1) << r.errors;
    EXPECT_EQ(first_failure(r.report).size(), 9u) << r.report;
    EXPECT_TRUE(r.report.ends_with("\n0 passed, 1 failed\n")) << r.report;
    EXPECT_EQ(lines_of(r.errors), std::vector<std::string>{"minipas-check: cannot save /dev/full/prog_smallest.pas: "
                                                           "Not a directory"});

    fs::create_directories(dir.path() / "check-failures/prog_smallest.lst/taken");
    r = run_check(dir.path(), program, "crash.sh");
    EXPECT_EQ(r.status, 1) << r.errors;
    EXPECT_TRUE(r.report.ends_with("\n0 passed, 1 failed\n")) << r.report;
    EXPECT_EQ(lines_of(r.errors), std::vector<std::string>{"minipas-check: cannot save check-failures/prog_smallest.lst: "
                                                           "Is a directory"});
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir.path() / "check-failures"))
        names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"prog_smallest.asm", "prog_smallest.lst", "prog_smallest.pas"}));
    EXPECT_EQ(slurp(dir.path() / "check-failures/prog_smallest.pas"), slurp(cases + "/prog_smallest.pas"));
}

// Links planted at the names of the saved files are replaced by the files;
// what they point to stays as it was.
TEST(check_cli, no_link_in_the_failures_folder_is_followed) {
    scratch_dir dir;
    fs::create_directories(dir.path() / "check-failures");
    const char* extensions[] = {".pas", ".asm", ".lst", ".err", ".status"};
    for (const char* ext : extensions) {
        std::ofstream(dir.path() / (std::string("outside") + ext)) << "not yours\n";
        fs::create_symlink(dir.path() / (std::string("outside") + ext),
                           dir.path() / "check-failures" / (std::string("prog_smallest") + ext));
    }
    check_result r = run_check(dir.path(), "--program " + quote(cases + "/prog_smallest.pas") + " -j1", "crash.sh");
    EXPECT_EQ(r.status, 1) << r.errors;
    EXPECT_EQ(r.errors, "");
    for (const char* ext : extensions) {
        EXPECT_EQ(slurp(dir.path() / (std::string("outside") + ext)), "not yours\n") << ext;
        const fs::path saved = dir.path() / "check-failures" / (std::string("prog_smallest") + ext);
        EXPECT_FALSE(fs::is_symlink(saved)) << ext;
        EXPECT_TRUE(fs::is_regular_file(saved)) << ext;
    }
    EXPECT_EQ(slurp(dir.path() / "check-failures/prog_smallest.pas"), slurp(cases + "/prog_smallest.pas"));
    EXPECT_EQ(slurp(dir.path() / "check-failures/prog_smallest.status"), "0\n");
}

// A program on which minipas does not finish is not checked: it counts as
// no pass, whatever the candidate does, and the report says why.
TEST(check_cli, nothing_passes_unless_minipas_finished) {
    scratch_dir dir;
    const struct {
        std::string reference, candidate, says;
    } rows[] = {
        {"hang.sh", "hang.sh", "does not finish within 0.3 s"},
        {"crash.sh", "crash.sh", "is killed by signal 11 (Segmentation fault)"},
        {"crash.sh", "", "is killed by signal 11 (Segmentation fault)"},
    };
    for (const auto& row : rows) {
        check_result r = run_check(dir.path(),
                                   "--timeout 0.3 --reference " + quote(candidates + "/" + row.reference) +
                                       " --program " + quote(cases + "/prog_smallest.pas") + " -j1",
                                   row.candidate);
        EXPECT_EQ(r.status, 1) << row.reference << " " << row.candidate;
        EXPECT_NE(r.report.find("\nNOT CHECKED prog_smallest [whole programs]: file " + cases +
                                "/prog_smallest.pas\n  minipas " + row.says +
                                ": a longer --timeout may let it finish\n"),
                  std::string::npos)
            << r.report;
        EXPECT_TRUE(r.report.ends_with("\n0 passed, 0 failed, 1 not checked\n")) << r.report;
        EXPECT_EQ(r.report.find("FAIL "), std::string::npos) << r.report;
    }
    check_result json = run_check(dir.path(),
                                  "--json --timeout 0.3 --reference " + quote(candidates + "/crash.sh") +
                                      " --program " + quote(cases + "/prog_smallest.pas") + " -j1",
                                  "crash.sh");
    EXPECT_NE(json.report.find("\"passed\": false, \"not_checked\": true,"), std::string::npos) << json.report;
    EXPECT_TRUE(json.report.ends_with("\"not_checked\": 1, \"passed\": 0, \"failed\": 0}\n")) << json.report;
}

namespace {

// minipas-check with ARGS started in `dir`, its report and errors into files
// there, so that a test can signal it.
pid_t start_check(const fs::path& dir, const std::vector<std::string>& args) {
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0 || !std::freopen("report.txt", "w", stdout) || !std::freopen("errors.txt", "w", stderr))
            std::_Exit(127);
        std::vector<char*> argv{const_cast<char*>(checker.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(checker.c_str(), argv.data());
        std::_Exit(127);
    }
    return pid;
}

// Whether a process runs: there, and not a zombie waiting to be reaped by
// whatever took it over.
bool still_runs(pid_t pid) {
    std::string stat = slurp("/proc/" + std::to_string(pid) + "/stat");
    std::size_t end = stat.rfind(')');
    return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] != 'Z';
}

}  // namespace

// SIGTERM or SIGINT while the candidate hangs: every candidate's run is
// killed and the report so far comes at once, marked as interrupted.
TEST(check_cli, an_interrupt_stops_the_check_at_once) {
    for (int signal_number : {SIGTERM, SIGINT}) {
        scratch_dir dir;
        fs::create_directories(dir.path() / "pids");
        std::vector<std::string> args = {"--timeout", "20", "-j2"};
        for (const char* p : {"prog_smallest.pas", "stmt_while_if.pas", "prog_smallest.pas"})
            args.insert(args.end(), {"--program", cases + "/" + p});
        args.insert(args.end(), {"--", candidates + "/hang.sh", (dir.path() / "pids").string()});
        pid_t pid = start_check(dir.path(), args);
        // Both runs in flight before the signal.
        for (int waited = 0; waited < 100 && std::distance(fs::directory_iterator(dir.path() / "pids"),
                                                           fs::directory_iterator()) < 2;
             ++waited)
            usleep(100000);
        const auto sent = std::chrono::steady_clock::now();
        kill(pid, signal_number);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
        EXPECT_LT(took, 1.0) << strsignal(signal_number);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        std::string report = slurp(dir.path() / "report.txt");
        EXPECT_NE(report.find("\ninterrupted: 0 of 3 programs checked\n"), std::string::npos) << report;
        EXPECT_EQ(report.find("does not finish"), std::string::npos) << report;
        // No candidate outlives the checker.
        int noted = 0;
        for (const fs::directory_entry& e : fs::directory_iterator(dir.path() / "pids")) {
            const pid_t candidate = std::stoi(slurp(e.path()));
            ++noted;
            EXPECT_FALSE(still_runs(candidate)) << "candidate " << candidate;
        }
        EXPECT_EQ(noted, 2);
    }
}

// The checker keeps no candidate's whole output per differing program: its
// peak (with its workers') is the same for 2 programs and for 8, each with
// 32 MiB of standard output.
TEST(check_cli, memory_does_not_grow_with_the_number_of_programs) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator holds freed blocks back in its quarantine";
#endif
    auto peak_kib = [](int programs) {
        scratch_dir dir;
        pid_t pid = start_check(dir.path(), {"--no-bundled", "--random", std::to_string(programs), "--seed", "5",
                                             "--only", "valid", "--shrink-time", "0", "-j2", "--",
                                             candidates + "/big_output.sh", minipas});
        int status = 0;
        rusage usage{};
        EXPECT_EQ(wait4(pid, &status, 0, &usage), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
        EXPECT_TRUE(slurp(dir.path() / "report.txt").ends_with("0 passed, " + std::to_string(programs) + " failed\n"));
        return usage.ru_maxrss;
    };
    const long two = peak_kib(2), eight = peak_kib(8);
    EXPECT_LT(eight, two + 16 * 1024) << two << " KiB for 2 programs, " << eight << " KiB for 8";
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc != 8) {
        std::fprintf(stderr, "usage: check_cli_test MINIPAS_CHECK MINIPAS CANDIDATES_DIR EXAMPLES_DIR CASES_DIR "
                             "SHRINK_SECONDS HANG_TIMEOUT\n");
        return 2;
    }
    checker = fs::absolute(argv[1]).string();
    minipas = fs::absolute(argv[2]).string();
    candidates = fs::absolute(argv[3]).string();
    examples = argv[4];
    cases = argv[5];
    shrink_seconds = argv[6];
    hang_timeout = argv[7];
    return RUN_ALL_TESTS();
}
