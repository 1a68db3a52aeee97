// The source line recorded for each assembly line: the line of the last token
// shifted when the instruction was emitted, followed through a subprogram
// body that is held back until the subprogram ends.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "compiler/compile.h"

namespace {

TEST(linerecord, InstructionsTakeTheLineOfTheLastTokenShiftedAndLabelsNone) {
    const char* source =
        "program p(input, output);\n"  // 1
        "var x: integer;\n"            // 2
        "procedure q;\n"               // 3
        "begin\n"                      // 4
        "  x := 1\n"                   // 5: the statement ends when `end` is read
        "end;\n"                       // 6
        "begin\n"                      // 7
        "  q;\n"                       // 8
        "  x := 2\n"                   // 9
        "end.\n";                      // 10
    // Each assembly line's first word and its source line.  The body of q is
    // written after its label and enter line, with its own lines.
    const std::vector<std::pair<std::string, int>> want = {
        {"jump.i", 1}, {"q:", 0}, {"enter.i", 6}, {"mov.i", 5}, {"leave", 6}, {"return", 6},
        {"lab0:", 0},  {"call.i", 8}, {"mov.i", 9}, {"exit", 10},
    };
    compilation c = compile_memory(source, {.record_lines = true});
    ASSERT_EQ(c.status, 0) << c.report;
    std::istringstream lines(c.assembly);
    std::vector<std::pair<std::string, int>> got;
    std::string line, word;
    for (std::size_t i = 0; std::getline(lines, line); ++i) {
        std::istringstream(line) >> word;
        got.emplace_back(word, i < c.debug.lines.size() ? c.debug.lines[i] : -1);
    }
    EXPECT_EQ(got, want);
    EXPECT_EQ(c.debug.lines.size(), want.size());
}

TEST(linerecord, NothingIsRecordedUnlessAskedAndABodyCutShortLeavesNoLines) {
    EXPECT_TRUE(compile_memory("program p(input, output);\nbegin\nend.\n").debug.lines.empty());
    // The error stops q's body in its buffer: it is never written, and its
    // lines are not recorded; the jump before it is.
    compilation c = compile_memory("program p(input, output);\nprocedure q;\nbegin\n  y := 1\nend;\nbegin\nend.\n", {.record_lines = true});
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(c.debug.lines, std::vector<int>{1});
}

TEST(linerecord, EachCompileHasARecordOfItsOwn) {
    // A compile that stops inside a body, with its lines held back and the
    // records under way, leaves nothing to the compiles after it.
    compilation stopped = compile_memory(
        "program p(input, output);\nvar x: integer;\nprocedure q;\nbegin\n  x := 1;\n  y := 2\nend;\nbegin\nend.\n",
        {.record_lines = true, .record_map = true});
    ASSERT_EQ(stopped.status, 1) << stopped.report;
    compilation unasked = compile_memory("program p(input, output);\nbegin\nend.\n");
    EXPECT_TRUE(unasked.debug.lines.empty());
    EXPECT_TRUE(unasked.debug.notes.empty());
    EXPECT_TRUE(unasked.debug.scopes.empty());
    // q's frame lines come when its body ends, on the line of its "end;".
    compilation asked = compile_memory("program p(input, output);\nprocedure q;\nbegin\nend;\nbegin\nend.\n",
                                       {.record_lines = true, .record_map = true});
    ASSERT_EQ(asked.status, 0) << asked.report;
    EXPECT_EQ(asked.debug.lines, (std::vector<int>{1, 0, 4, 4, 4, 0, 6}));
    EXPECT_TRUE(asked.debug.notes.empty());
    ASSERT_EQ(asked.debug.scopes.size(), 2u);
    EXPECT_EQ(asked.debug.scopes[0].name, "q");
    EXPECT_TRUE(asked.debug.scopes[0].entries.empty());
    EXPECT_EQ(asked.debug.scopes[1].name, "");
    EXPECT_TRUE(asked.debug.scopes[1].entries.empty());
}

TEST(compile_memory, ADroppedListingLeavesEverythingElseAsItIs) {
    const char* source = "program p(input, output);\nvar x: integer;\nbegin\n  x := 1\nend.\n";
    compilation kept = compile_memory(source, {.record_lines = true}), dropped = compile_memory(source, {.record_lines = true, .keep_listing = false});
    EXPECT_NE(kept.listing, "");
    EXPECT_EQ(dropped.listing, "");
    EXPECT_EQ(dropped.assembly, kept.assembly);
    EXPECT_EQ(dropped.debug.lines, kept.debug.lines);
    EXPECT_EQ(dropped.status, 0);
}

}  // namespace
