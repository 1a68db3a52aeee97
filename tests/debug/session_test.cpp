// A failed run's error as numbers, beside the error line the run prints.
#include <gtest/gtest.h>

#include <string>

#include "debug/session.h"

namespace {

// read(a) then d(a), whose `write(10 div k)` is source line 5 and assembly
// line 4 (jump, label d, enter, div); the call is assembly line 11 at line 9.
const char* const divide =
    "program p(input, output);\nvar a: integer;\nprocedure d(k: integer);\nbegin\n  write(10 div k)\nend;\n"
    "begin\n  read(a);\n  d(a)\nend.\n";

TEST(failure, a_runtime_error_in_a_procedure_gives_its_lines_and_the_chain) {
    const debug::run_result r = debug::run_source(divide, "0", 1000);
    ASSERT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "Runtime error: division by zero at line 5 (assembly line 4)\n  in procedure d, called at line 9\n"
                     "  in the main program\n");
    const debug::failure& f = r.error;
    EXPECT_TRUE(f.failed);
    EXPECT_FALSE(f.step_limit);
    EXPECT_EQ(f.message, "division by zero");
    EXPECT_EQ(f.line, 4);
    EXPECT_EQ(f.source, 5);
    ASSERT_EQ(f.chain.size(), 1u);
    EXPECT_EQ(f.chain[0].line, 11);
    EXPECT_EQ(f.chain[0].source, 9);
    EXPECT_EQ(f.chain[0].callee, "d");
    // jump, read, push, call, enter, and the division that failed.
    EXPECT_EQ(r.steps, 6u);
    ASSERT_EQ(r.trace.size(), 6u);
    EXPECT_EQ(r.trace.back().line, 4);
}

TEST(failure, the_step_limit_is_told_apart_from_a_fault_of_the_last_step) {
    // Five steps run; the sixth, the division, is refused.
    const debug::run_result limited = debug::run_source(divide, "0", 5);
    EXPECT_TRUE(limited.error.failed);
    EXPECT_TRUE(limited.error.step_limit);
    EXPECT_EQ(limited.error.message, "step limit of 5 steps exceeded");
    EXPECT_EQ(limited.steps, 5u);
    // Six: the division runs, and fails, as the last step allowed.
    const debug::run_result last = debug::run_source(divide, "0", 6);
    EXPECT_TRUE(last.error.failed);
    EXPECT_FALSE(last.error.step_limit);
    EXPECT_EQ(last.error.message, "division by zero");
    EXPECT_EQ(last.steps, 6u);
}

TEST(failure, a_run_that_ends_well_has_none) {
    const debug::run_result r = debug::run_source(divide, "2", 1000);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "5\n");
    EXPECT_FALSE(r.error.failed);
    EXPECT_TRUE(r.error.chain.empty());
}

// divide with input 2: 0 the opening jump, 1 read(a) into 0, 2 the push of
// &a at 67108860, 3 the call (its return point at 67108856), 4 enter (the
// caller's BP saved at 67108852, BP there, SP 4 below for $t0), 5 10 div k
// into $t0 at BP-4, 6 the write, 7 leave, 8 return, 9 incsp, 10 exit.
TEST(steps, name_their_cells_and_tell_their_calls) {
    const debug::run_result r = debug::run_source(divide, "2", 1000);
    ASSERT_EQ(r.trace.size(), 11u);
    auto name = [&](std::size_t i) {
        return r.trace[i].name < 0 ? std::string() : r.names.at(static_cast<std::size_t>(r.trace[i].name));
    };
    const debug::step& open = r.trace[0];
    EXPECT_EQ(open.kind, debug::step_kind::opening);
    EXPECT_FALSE(open.stop);
    EXPECT_EQ(r.trace[1].cell, 0);
    EXPECT_EQ(r.trace[1].value, 2);
    EXPECT_EQ(name(1), "a");
    EXPECT_TRUE(r.trace[1].stop);
    EXPECT_EQ(r.trace[2].cell, 67108860);
    EXPECT_EQ(name(2), "");
    EXPECT_EQ(r.trace[3].kind, debug::step_kind::call);
    const debug::step& enter = r.trace[4];
    EXPECT_EQ(enter.kind, debug::step_kind::enter);
    EXPECT_FALSE(enter.stop);
    EXPECT_EQ(enter.fp, 67108852);
    EXPECT_EQ(enter.sp, 67108848);
    EXPECT_EQ(enter.regs, 1 | 2 << 2);  // BP, then SP
    EXPECT_EQ(r.trace[5].cell, 67108848);
    EXPECT_EQ(r.trace[5].value, 5);
    EXPECT_EQ(name(5), "$t0");
    EXPECT_EQ(r.trace[6].event, debug::step_event::output);
    EXPECT_EQ(r.trace[6].out, 2);
    EXPECT_EQ(r.trace[7].regs, 2 | 1 << 2);  // leave: SP, then BP
    EXPECT_EQ(r.trace[8].kind, debug::step_kind::ret);
    EXPECT_EQ(r.trace[8].regs, 2);
    const std::vector<int> frames{-1, -1, -1, 0, 0, 0, 0, 0, -1, -1, -1};
    for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(r.trace[i].frame, frames[i]) << "step " << i;
    ASSERT_EQ(r.calls.size(), 1u);
    const debug::call_record& c = r.calls[0];
    EXPECT_EQ(c.parent, -1);
    EXPECT_EQ(r.names.at(static_cast<std::size_t>(c.callee)), "d");
    EXPECT_EQ(c.line, 11);
    EXPECT_EQ(c.source, 9);
    EXPECT_EQ(c.fp, 67108852);
    EXPECT_EQ(c.entered, 4);
    EXPECT_EQ(r.start_frame, -1);
    EXPECT_TRUE(r.start_cells.empty());
}

// From step 5, inside d: the call entered before the window, and the named
// cells as memory holds them: a, d's k (&a) and $t0, not written yet.
TEST(steps, a_window_tells_the_calls_and_named_cells_at_its_start) {
    const debug::run_result r = debug::run_source(divide, "2", 1000, debug::window{5, false});
    ASSERT_EQ(r.trace.size(), 6u);
    EXPECT_EQ(r.start_frame, 0);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].entered, -1);
    EXPECT_EQ(r.calls[0].fp, 67108852);
    ASSERT_EQ(r.start_cells.size(), 3u);
    const double want[3][2] = {{0, 2}, {67108860, 0}, {67108848, 0}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(r.start_cells[i].addr, want[i][0]);
        EXPECT_EQ(r.start_cells[i].value, want[i][1]);
        EXPECT_FALSE(r.start_cells[i].real);
    }
    // Without words: a step tells what it wrote by its numbers alone.
    EXPECT_EQ(r.trace[0].wrote, "");
    ASSERT_GE(r.trace[0].name, 0);
    EXPECT_EQ(r.names.at(static_cast<std::size_t>(r.trace[0].name)), "$t0");
}

}  // namespace
