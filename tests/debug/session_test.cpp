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

}  // namespace
