// The line step rules, the window's frames and the searches back, checked
// at every step of small recursive programs against a plain search over the
// whole run that follows each call as an activation of its own, not by
// counting depths.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/compile.h"
#include "debug/session.h"

namespace {

struct program_case {
    const char* label;
    const char* source;
    const char* input;
};

// Each has recursion; `down` has its recursive call and its `end` on one
// line, so a return lands on the line it left from, one call shallower.
const program_case programs[] = {
    {"call and end on one line",
     "program r(input, output);\n"
     "var n: integer;\n"
     "\n"
     "procedure down(k: integer);\n"
     "begin\n"
     "  write(k);\n"
     "  if k > 0 then down(k - 1) else begin end end;\n"
     "\n"
     "begin\n"
     "  read(n);\n"
     "  down(n)\n"
     "end.\n",
     "3"},
    {"recursive function in an expression",
     "program f(input, output);\n"
     "var n, i: integer;\n"
     "\n"
     "function fact(k: integer): integer;\n"
     "begin\n"
     "  if k <= 1 then\n"
     "    fact := 1\n"
     "  else\n"
     "    fact := k * fact(k - 1)\n"
     "end;\n"
     "\n"
     "begin\n"
     "  read(n);\n"
     "  i := 0;\n"
     "  while i <= n do\n"
     "  begin\n"
     "    write(fact(i));\n"
     "    i := i + 1\n"
     "  end\n"
     "end.\n",
     "3"},
    {"two calls on one line, nested procedures",
     "program t(input, output);\n"
     "var n: integer;\n"
     "\n"
     "function fib(k: integer): integer;\n"
     "begin\n"
     "  if k < 2 then fib := k else fib := fib(k - 1) + fib(k - 2) end;\n"
     "\n"
     "procedure show(k: integer);\n"
     "var r: integer;\n"
     "begin\n"
     "  r := fib(k); write(r)\n"
     "end;\n"
     "\n"
     "begin\n"
     "  read(n);\n"
     "  show(n); show(n - 1)\n"
     "end.\n",
     "4"},
};

// One step of the whole run as the reference sees it: its source line, its
// kind, the activation it runs in (0 for the main program, then each call
// numbered as it is made; an enter and a return run in the callee's) and
// that activation's callers, outermost first.
struct ref_step {
    int source = 0;
    debug::step_kind kind = debug::step_kind::other;
    int activation = 0;
    std::vector<int> stack;  // the activations active, ending with `activation`
    int line = 0;  // in the assembly
    // The jump at assembly line 1 to the main program, on no line for the
    // rules.
    bool opening = false;
};

struct ref_run {
    std::vector<ref_step> steps;
    // Each activation's frame pointer once its enter has run, and the
    // assembly line of the call that made it.
    std::vector<std::int64_t> fp;
    std::vector<int> call_line;
    std::vector<std::size_t> entered_at;  // the step of its enter
};

debug::step_kind kind_of_line(const std::string& text) {
    std::istringstream words(text);
    std::string op;
    words >> op;
    if (op.rfind("call", 0) == 0) return debug::step_kind::call;
    if (op.rfind("enter", 0) == 0) return debug::step_kind::enter;
    if (op == "return") return debug::step_kind::ret;
    return debug::step_kind::other;
}

ref_run whole_run(const program_case& p) {
    compilation c = compile_memory(p.source, {.record_lines = true});
    EXPECT_EQ(c.status, 0) << c.report;
    std::vector<std::string> asm_lines;
    std::istringstream text(c.assembly);
    for (std::string l; std::getline(text, l);) asm_lines.push_back(l);

    debug::run_result r = debug::run_source(p.source, p.input, 1000000);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.trace.size(), r.steps);
    ref_run run;
    run.fp.push_back(-1);
    run.call_line.push_back(0);
    run.entered_at.push_back(0);
    std::vector<int> stack{0};
    for (const debug::step& s : r.trace) {
        ref_step k;
        k.source = s.source;
        k.kind = kind_of_line(asm_lines.at(static_cast<std::size_t>(s.line) - 1));
        k.activation = stack.back();
        k.stack = stack;
        k.line = s.line;
        k.opening = s.line == 1;
        if (k.kind == debug::step_kind::enter) {
            // Run in the activation its call has just made.
            run.fp[static_cast<std::size_t>(k.activation)] = s.fp;
            run.entered_at[static_cast<std::size_t>(k.activation)] = run.steps.size();
        } else if (k.kind == debug::step_kind::call) {
            stack.push_back(static_cast<int>(run.fp.size()));
            run.fp.push_back(-1);
            run.call_line.push_back(s.line);
            run.entered_at.push_back(0);
        } else if (k.kind == debug::step_kind::ret) {
            stack.pop_back();
        }
        run.steps.push_back(std::move(k));
    }
    return run;
}

bool stoppable(const ref_step& s) { return s.source != 0 && s.kind != debug::step_kind::enter && !s.opening; }

bool holds(const std::vector<int>& stack, int a) {
    for (int x : stack)
        if (x == a) return true;
    return false;
}

// Where a line step from step `p` stops, by activations: over stays in the
// activation of `p` or a caller of it, on another line unless it is a caller;
// into takes any other line or activation; out only a caller.
std::int64_t reference(const ref_run& run, std::size_t p, debug::seek_mode mode) {
    const ref_step& h = run.steps[p];
    for (std::size_t j = p + 1; j < run.steps.size(); ++j) {
        const ref_step& s = run.steps[j];
        if (!stoppable(s)) continue;
        const bool same = s.activation == h.activation;
        const bool caller = !same && holds(h.stack, s.activation);
        bool stop = false;
        switch (mode) {
        case debug::seek_mode::over: stop = caller || (same && s.source != h.source); break;
        case debug::seek_mode::into: stop = !same || s.source != h.source; break;
        case debug::seek_mode::out: stop = caller; break;
        default: ADD_FAILURE() << "not a line step"; break;
        }
        if (stop) return static_cast<std::int64_t>(j);
    }
    return -1;
}

class step_rules : public ::testing::TestWithParam<program_case> {};

TEST_P(step_rules, line_steps_stop_where_a_search_over_activations_does) {
    const program_case& p = GetParam();
    const ref_run run = whole_run(p);
    ASSERT_GT(run.steps.size(), 20u);
    std::size_t tried = 0;
    for (std::size_t at = 0; at < run.steps.size(); ++at) {
        const ref_step& h = run.steps[at];
        if (!stoppable(h)) continue;
        for (debug::seek_mode mode : {debug::seek_mode::over, debug::seek_mode::into, debug::seek_mode::out}) {
            debug::seek_target t;
            t.mode = mode;
            t.line = h.source;
            t.depth = h.stack.size() - 1;
            const std::int64_t got = debug::seek_step(p.source, p.input, 1000000, at + 1, t);
            EXPECT_EQ(got, reference(run, at, mode))
                << "from step " << at << " (line " << h.source << ", depth " << t.depth << "), mode "
                << static_cast<int>(mode);
            ++tried;
        }
    }
    EXPECT_GT(tried, 30u);
}

// A breakpoint's hit: a step on one of its lines, come from another line
// and not from a return.
TEST_P(step_rules, a_breakpoint_is_hit_where_its_line_is_entered) {
    const program_case& p = GetParam();
    const ref_run run = whole_run(p);
    std::set<int> lines;
    for (const ref_step& s : run.steps)
        if (s.source != 0) lines.insert(s.source);
    for (int line : lines) {
        debug::seek_target t;
        t.lines = {line};
        for (std::size_t from = 0; from < run.steps.size(); ++from) {
            std::int64_t want = -1;
            for (std::size_t j = from; j < run.steps.size() && want < 0; ++j) {
                const ref_step& s = run.steps[j];
                const ref_step* b = j == 0 ? nullptr : &run.steps[j - 1];
                const bool entered = !b || ((b->opening ? 0 : b->source) != s.source && b->kind != debug::step_kind::ret);
                if (stoppable(s) && s.source == line && entered) want = static_cast<std::int64_t>(j);
            }
            ASSERT_EQ(debug::seek_step(p.source, p.input, 1000000, from, t), want)
                << "line " << line << " from step " << from;
        }
    }
}

// Back: the last call made in a caller's activation before a step, as the
// page finds the step it went out from.
TEST_P(step_rules, the_last_call_at_a_depth_is_found_searching_back) {
    const program_case& p = GetParam();
    const ref_run run = whole_run(p);
    for (std::size_t before = 0; before <= run.steps.size(); before += 3) {
        for (std::size_t depth = 0; depth < 4; ++depth) {
            std::int64_t want = -1;
            for (std::size_t j = 0; j < before; ++j) {
                const ref_step& s = run.steps[j];
                if (s.kind == debug::step_kind::call && s.stack.size() - 1 == depth) want = static_cast<std::int64_t>(j);
            }
            debug::seek_target t;
            t.mode = debug::seek_mode::call;
            t.depth = depth;
            EXPECT_EQ(debug::seek_back(p.source, p.input, 1000000, before, t), want)
                << "before step " << before << ", depth " << depth;
        }
    }
}

// A window from any step tells each active call, outermost first, with its
// frame pointer once its enter has run.
TEST_P(step_rules, a_window_knows_every_active_frame) {
    const program_case& p = GetParam();
    const ref_run run = whole_run(p);
    for (std::size_t from = 1; from < run.steps.size(); ++from) {
        debug::run_result r = debug::run_source(p.source, p.input, 1000000, debug::window{from});
        ASSERT_EQ(r.start, from);
        ASSERT_FALSE(r.trace.empty());
        const std::vector<int>& active = run.steps[from].stack;
        // The calls active at the start come first, each the caller of the next.
        const auto frames = static_cast<std::size_t>(r.start_frame + 1);
        ASSERT_EQ(frames, active.size() - 1) << "at step " << from;
        ASSERT_GE(r.calls.size(), frames) << "at step " << from;
        for (std::size_t i = 0; i < frames; ++i) {
            const auto a = static_cast<std::size_t>(active[i + 1]);
            const bool entered = run.fp[a] >= 0 && run.entered_at[a] < from;
            EXPECT_EQ(r.calls[i].parent, static_cast<int>(i) - 1) << "at step " << from << ", call " << i;
            // Entered before the window (-1), its frame pointer is known;
            // otherwise its enter runs in the window or never (-2).
            const double at = r.calls[i].entered;
            EXPECT_EQ(at == -1, entered) << "at step " << from << ", call " << i;
            if (entered) EXPECT_EQ(r.calls[i].fp, static_cast<double>(run.fp[a])) << "at step " << from << ", call " << i;
            else EXPECT_TRUE(at == -2 || at >= static_cast<double>(from)) << "at step " << from << ", call " << i;
            EXPECT_EQ(r.calls[i].line, run.call_line[a]) << "at step " << from << ", call " << i;
        }
    }
}

// The first line step, from before any step, goes past the opening jump
// charged to the heading: to read(n), step 1 at line 10.
TEST(first_line_step, stops_at_the_first_line_with_code_not_at_the_heading) {
    const program_case& p = programs[0];
    for (debug::seek_mode mode : {debug::seek_mode::over, debug::seek_mode::into}) {
        debug::seek_target t;
        t.mode = mode;
        EXPECT_EQ(debug::seek_step(p.source, p.input, 1000000, 0, t), 1);
    }
    debug::seek_target heading;
    heading.lines = {1};
    EXPECT_EQ(debug::seek_step(p.source, p.input, 1000000, 0, heading), -1);
    // A heading that holds the program's code too: its write is step 1, and
    // a breakpoint there is hit, the jump before it being on no line.
    const char* const one_line = "program p(input, output); begin write(1) end.\n";
    debug::seek_target over;
    over.mode = debug::seek_mode::over;
    EXPECT_EQ(debug::seek_step(one_line, "", 1000, 0, over), 1);
    EXPECT_EQ(debug::seek_step(one_line, "", 1000, 0, heading), 1);
}

INSTANTIATE_TEST_SUITE_P(programs, step_rules, ::testing::ValuesIn(programs),
                         [](const ::testing::TestParamInfo<program_case>& i) {
                             std::string n;
                             for (const char* c = i.param.label; *c; ++c) n += std::isalnum(*c) ? *c : '_';
                             return n;
                         });

}  // namespace
