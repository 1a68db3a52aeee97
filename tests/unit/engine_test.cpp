// The engine's timing of actions relative to scanning, and its stack limits.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/compile.h"
#include "parser/parser.h"
#include "parser/tokens.h"

namespace {

struct call { int rule; int pending; };  // pending: the lookahead, or no_token
std::vector<call> calls;
void record(int rule) { calls.push_back({rule, parserchar}); }

std::vector<call> trace(const std::string& source) {
    calls.clear();
    parser_reduce_hook = record;
    compilation c = compile_memory(source);
    parser_reduce_hook = nullptr;
    EXPECT_EQ(c.status, 0) << c.report << "\n" << source;
    return calls;
}

// When each action runs: before the next token is scanned, or with one of
// these tokens pending.  Rules whose timing depends on the phrase are checked
// one by one below.
const std::set<int> not_read = {2,  3,  6,  8,  9,  10, 11, 13, 14, 15, 16, 20, 22, 23, 24, 25, 26,
                                28, 29, 32, 33, 34, 35, 37, 44, 47, 49, 53, 55, 56, 68, 69, 71};
const std::map<int, std::set<int>> read_one_of = {
    {4, {FUNCTION, PROCEDURE, BEGIN}}, {5, {BEGIN}},        {19, {FUNCTION, PROCEDURE}},
    {21, {BEGIN}},                     {31, {':', ';'}},    {36, {BEGIN}},
    {42, {';', END, ELSE}},            {45, {THEN}},        {50, {DO}},
    {54, {';', END, ELSE}},            {57, {',', ')'}},    {58, {',', ')'}},
};
const std::set<int> read_any = {60, 62, 63, 64};

const char* const programs[] = {
    "program p(input, output);\n"
    "var x, y: integer; var r: real; var v: array [1..5] of real;\n"
    "function f(a, b: integer; c: real): real;\n"
    "var t: integer;\n"
    "begin t := a div b; f := c * t; if t > 0 then f := f(a - 1, b, c) else f := 0 end;\n"
    "procedure q(w: array [1..5] of real);\n"
    "begin while x < 3 do begin x := x + 1; w[x] := -w[x] end end;\n"
    "procedure z;\n"
    "begin end;\n"
    "begin\n"
    "  read(x, y); r := f(x, y, 2.5) + r / 2; q(v); z;\n"
    "  if not (x = y) or (x <> 2) and (y >= 1) then write(x) else begin write(y); z end;\n"
    "  while (x <= y) do x := +x mod 2;\n"
    "  begin begin end; y := v[2] end\n"
    "end.\n",
};

}  // namespace

TEST(engine, actions_run_before_or_after_the_next_token_as_fixed) {
    std::vector<std::string> sources(std::begin(programs), std::end(programs));
    // Every whole-program case that compiles is checked as well.
    namespace fs = std::filesystem;
    fs::path dir = fs::path(MINIPAS_SOURCE_DIR) / "cases";
    for (const auto& f : fs::directory_iterator(dir)) {
        if (f.path().extension() != ".pas") continue;
        std::ifstream expect(fs::path(f.path()).replace_extension(".expect"));
        std::string first;
        std::getline(expect, first);
        if (first != "status 0") continue;
        std::ifstream in(f.path());
        std::stringstream s;
        s << in.rdbuf();
        sources.push_back(s.str());
    }
    std::set<int> seen;
    for (const std::string& src : sources) {
        for (const call& c : trace(src)) {
            seen.insert(c.rule);
            if (not_read.count(c.rule)) {
                EXPECT_EQ(c.pending, no_token) << "rule " << c.rule << " ran with a token pending";
            } else if (auto r = read_one_of.find(c.rule); r != read_one_of.end()) {
                EXPECT_TRUE(r->second.count(c.pending)) << "rule " << c.rule << " ran with " << c.pending;
            } else if (read_any.count(c.rule)) {
                EXPECT_NE(c.pending, no_token) << "rule " << c.rule << " ran before the next token";
            }
        }
    }
    for (int r : not_read) EXPECT_TRUE(seen.count(r)) << "rule " << r << " never ran";
    for (const auto& [r, tokens] : read_one_of) EXPECT_TRUE(seen.count(r)) << "rule " << r << " never ran";
}

// Rules whose timing depends on how the phrase ends: each case names the
// rule, a program, and the token pending at its first run (no_token: none).
struct varies_case { int rule; const char* body; const char* decls; int pending; };

class engine_varies : public testing::TestWithParam<varies_case> {};

TEST_P(engine_varies, first_run_sees_the_expected_token) {
    const varies_case& c = GetParam();
    std::string src = std::string("program p(input, output);\nvar x, a, b: integer; var v: array [1..2] of integer;\n") +
                      c.decls + "begin\n" + c.body + "\nend.\n";
    bool found = false;
    for (const call& k : trace(src)) {
        if (k.rule != c.rule) continue;
        EXPECT_EQ(k.pending, c.pending) << src;
        found = true;
        break;
    }
    EXPECT_TRUE(found) << "rule " << c.rule << " never ran in\n" << src;
}

INSTANTIATE_TEST_SUITE_P(
    notes, engine_varies,
    testing::Values(
        // finish_procedure_head: after ';' without parameters, right after ')' with them
        varies_case{27, "", "procedure q; begin end;\n", ';'},
        varies_case{27, "", "procedure q(y: integer); begin end;\n", no_token},
        // jump_over_else: ELSE already scanned when the then-branch ends open
        varies_case{46, "if x then x := 1 else x := 2", "", ELSE},
        varies_case{46, "if x then q else x := 2", "procedure q; begin end;\n", ELSE},
        varies_case{46, "if x then begin end else x := 2", "", no_token},
        varies_case{46, "if x then q(x) else x := 2", "procedure q(y: integer); begin end;\n", no_token},
        varies_case{46, "if x then if a then x := 1 else x := 2 else x := 3", "", ELSE},
        // end of if and while: the token after the statement when its last statement ends open
        varies_case{48, "if x then x := 1 else x := 2;\nx := 3", "", ';'},
        varies_case{48, "if x then x := 1 else begin end;\nx := 3", "", no_token},
        varies_case{51, "while x do x := 1", "", END},
        varies_case{51, "while x do begin end;\nx := 3", "", no_token},
        varies_case{51, "while x do while a do q(x)", "procedure q(y: integer); begin end;\n", no_token},
        // factors: a bare identifier ends open, a number, ']' or ')' closed
        varies_case{66, "x := a * b", "", END},
        varies_case{66, "x := a * 2", "", no_token},
        varies_case{66, "x := a * v[1]", "", no_token},
        varies_case{66, "x := a * (b)", "", no_token},
        varies_case{66, "x := a * not b", "", END},
        varies_case{72, "x := not a", "", END},
        varies_case{72, "x := not 1", "", no_token},
        varies_case{72, "x := not not v[1]", "", no_token},
        varies_case{67, "x := a", "", END},
        varies_case{67, "x := v[1]", "", no_token}));

namespace {
std::string nested_program(const std::string& open, const std::string& close, int depth) {
    std::string s = "program p(input, output);\nvar x: integer;\nbegin\nx := ";
    for (int i = 0; i < depth; ++i) s += open;
    s += "1";
    for (int i = 0; i < depth; ++i) s += close;
    return s + "\nend.\n";
}
}  // namespace

TEST(engine, stack_holds_9999_entries_and_no_more) {
    struct limit { const char* open; const char* close; int deepest; };
    for (limit l : {limit{"(", ")", 9980}, limit{"not ", "", 9981}}) {
        compilation ok = compile_memory(nested_program(l.open, l.close, l.deepest));
        EXPECT_EQ(ok.status, 0) << l.open << " x " << l.deepest << ": " << ok.report;
        compilation over = compile_memory(nested_program(l.open, l.close, l.deepest + 1));
        EXPECT_EQ(over.status, 1);
        EXPECT_EQ(over.report, "Error:memory exhausted in line 4") << l.open;
    }
}
