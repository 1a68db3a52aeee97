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
#include "parser/rule_actions.h"
#include "parser/tokens.h"

namespace {

// The action a reduction ran, its rule, and the lookahead pending (or no_token).
struct call { action_fn action; int rule; int pending; };
// The hook receives a rule number and nothing else, so the calls are gathered here instead of
// being passed along. trace empties the list before each compile.
std::vector<call> calls;
// Reads parserchar at the moment of the reduction; later the parser may have scanned on, and the
// timing being tested would be lost.
void record(int rule) { calls.push_back({rule_actions[rule], rule, parserchar}); }

// The production an action is bound to, for messages.
std::string production_of(action_fn a) {
    // Rules count from 1 up to and including rule_count. An action bound to several rules is named
    // by the first of them.
    for (int r = 1; r <= rule_count; ++r)
        if (rule_actions[r] == a) return grammar_rules[r].production;
    return "no rule";
}

// Compiles the source with the hook set and returns a copy of the calls, so a later trace does not
// disturb it. The hook is taken out right after the compile, before the status is checked, so
// compiles made by other tests record nothing. A failed compile is reported, but its calls are
// still returned.
std::vector<call> trace(const std::string& source) {
    calls.clear();
    parser_reduce_hook = record;
    compilation c = compile_memory(source);
    parser_reduce_hook = nullptr;
    EXPECT_EQ(c.status, 0) << c.report << "\n" << source;
    return calls;
}

// When each action runs: before the next token is scanned, or with one of
// these tokens pending.  Actions whose timing depends on the phrase are checked
// one by one below.
const std::set<action_fn> not_read = {
    begin_header, init_program, finish_program, identifier_first, identifier_next, begin_var_group, var_group,
    scalar_type, array_type, integer_type, real_type, begin_locals, finish_subprogram, declare_function,
    finish_function_head, function_head, declare_procedure, procedure_head, begin_parameters,
    begin_first_parameter_group, first_parameter_group, begin_next_parameter_group, next_parameter_group,
    compound_statement, nested_compound, place_else_label, place_loop_label, array_element, begin_procedure_arguments,
    procedure_call_with_arguments, begin_function_arguments, function_call_with_arguments, parenthesised};
// Each set lists what is allowed, not what has to turn up: an action passes if its pending token
// is a member. A token of one character stands for itself, as ';' does.
const std::map<action_fn, std::set<int>> read_one_of = {
    {save_global_size, {FUNCTION, PROCEDURE, BEGIN}},
    {place_start_label, {BEGIN}},
    {begin_subprogram, {FUNCTION, PROCEDURE}},
    {begin_body_buffering, {BEGIN}},
    {no_parameter_list, {':', ';'}},
    {begin_compound, {BEGIN}},
    {assignment, {';', END, ELSE}},
    {branch_to_else, {THEN}},
    {branch_to_loop_exit, {DO}},
    {procedure_call, {';', END, ELSE}},
    {first_argument, {',', ')'}},
    {next_argument, {',', ')'}},
};
// Any scanned token will do for these. Unlike the actions in the two tables above, they are not
// required to appear in a trace.
const std::set<action_fn> read_any = {comparison, unary_sign, additive, or_operation};

// Uses subprograms with and without parameters, arrays and nested statements, because the test
// fails if an action in not_read or read_one_of never runs.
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
    fs::path dir = fs::path(MINIPAS_SOURCE_DIR) / "tests" / "cases";
    for (const auto& f : fs::directory_iterator(dir)) {
        if (f.path().extension() != ".pas") continue;
        // replace_extension changes a path in place, so it works on a copy. A missing .expect file
        // leaves first empty, and the program is skipped like one that is meant to fail.
        std::ifstream expect(fs::path(f.path()).replace_extension(".expect"));
        std::string first;
        std::getline(expect, first);
        if (first != "status 0") continue;
        std::ifstream in(f.path());
        std::stringstream s;
        s << in.rdbuf();
        sources.push_back(s.str());
    }
    std::set<action_fn> seen;
    for (const std::string& src : sources) {
        for (const call& c : trace(src)) {
            seen.insert(c.action);
            std::string rule = grammar_rules[c.rule].production;
            // The tables are tried in order and the first that holds the action decides. An action
            // in none of them passes here; those whose timing varies have their own cases below.
            if (not_read.count(c.action)) {
                EXPECT_EQ(c.pending, no_token) << rule << " ran with a token pending";
            } else if (auto r = read_one_of.find(c.action); r != read_one_of.end()) {
                EXPECT_TRUE(r->second.count(c.pending)) << rule << " ran with " << c.pending;
            } else if (read_any.count(c.action)) {
                EXPECT_NE(c.pending, no_token) << rule << " ran before the next token";
            }
        }
    }
    // Without these two loops an action that no program reaches would pass unchecked.
    for (action_fn a : not_read) EXPECT_TRUE(seen.count(a)) << production_of(a) << " never ran";
    for (const auto& [a, tokens] : read_one_of) EXPECT_TRUE(seen.count(a)) << production_of(a) << " never ran";
}

// Actions whose timing depends on how the phrase ends: each case names the
// action, a program, and the token pending at its first run (no_token: none).
struct varies_case { action_fn action; const char* body; const char* decls; int pending; };

class engine_varies : public testing::TestWithParam<varies_case> {};

TEST_P(engine_varies, first_run_sees_the_expected_token) {
    const varies_case& c = GetParam();
    // The declarations go between the variables and the main begin, so a case can add a
    // subprogram. The body is followed by 'end.', which is why a body that ends open, such as 'x
    // := a', has END as its pending token.
    std::string src = std::string("program p(input, output);\nvar x, a, b: integer; var v: array [1..2] of integer;\n") +
                      c.decls + "begin\n" + c.body + "\nend.\n";
    bool found = false;
    for (const call& k : trace(src)) {
        // Only the first run counts. In 'if x then if a then x := 1 else x := 2 else x := 3' that
        // is the jump_over_else of the inner if.
        if (k.action != c.action) continue;
        EXPECT_EQ(k.pending, c.pending) << src;
        found = true;
        break;
    }
    EXPECT_TRUE(found) << production_of(c.action) << " never ran in\n" << src;
}

// In 'x := a * b' the name b could go on with '(' or '[', so END is scanned before the reduction;
// in 'x := a * 2' the number is complete and nothing is pending.
INSTANTIATE_TEST_SUITE_P(
    notes, engine_varies,
    testing::Values(
        // finish_procedure_head: after ';' without parameters, right after ')' with them
        varies_case{finish_procedure_head, "", "procedure q; begin end;\n", ';'},
        varies_case{finish_procedure_head, "", "procedure q(y: integer); begin end;\n", no_token},
        // jump_over_else: ELSE already scanned when the then-branch ends open
        varies_case{jump_over_else, "if x then x := 1 else x := 2", "", ELSE},
        varies_case{jump_over_else, "if x then q else x := 2", "procedure q; begin end;\n", ELSE},
        varies_case{jump_over_else, "if x then begin end else x := 2", "", no_token},
        varies_case{jump_over_else, "if x then q(x) else x := 2", "procedure q(y: integer); begin end;\n", no_token},
        varies_case{jump_over_else, "if x then if a then x := 1 else x := 2 else x := 3", "", ELSE},
        // end of if and while: the token after the statement when its last statement ends open
        varies_case{if_statement, "if x then x := 1 else x := 2;\nx := 3", "", ';'},
        varies_case{if_statement, "if x then x := 1 else begin end;\nx := 3", "", no_token},
        varies_case{while_statement, "while x do x := 1", "", END},
        varies_case{while_statement, "while x do begin end;\nx := 3", "", no_token},
        varies_case{while_statement, "while x do while a do q(x)", "procedure q(y: integer); begin end;\n", no_token},
        // factors: a bare identifier ends open, a number, ']' or ')' closed
        varies_case{multiplicative, "x := a * b", "", END},
        varies_case{multiplicative, "x := a * 2", "", no_token},
        varies_case{multiplicative, "x := a * v[1]", "", no_token},
        varies_case{multiplicative, "x := a * (b)", "", no_token},
        varies_case{multiplicative, "x := a * not b", "", END},
        varies_case{logical_negation, "x := not a", "", END},
        varies_case{logical_negation, "x := not 1", "", no_token},
        varies_case{logical_negation, "x := not not v[1]", "", no_token},
        varies_case{variable_factor, "x := a", "", END},
        varies_case{variable_factor, "x := v[1]", "", no_token}));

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
    // Each row is compiled at its deepest nesting and at one level more, so a limit that moved
    // either way would fail.
    for (limit l : {limit{"(", ")", 9980}, limit{"not ", "", 9981}}) {
        compilation ok = compile_memory(nested_program(l.open, l.close, l.deepest));
        EXPECT_EQ(ok.status, 0) << l.open << " x " << l.deepest << ": " << ok.report;
        compilation over = compile_memory(nested_program(l.open, l.close, l.deepest + 1));
        EXPECT_EQ(over.status, 1);
        EXPECT_EQ(over.report, "Error:memory exhausted in line 4") << l.open;
    }
}
