// Actions whose errors no source text can reach.
#include <gtest/gtest.h>

#include <sstream>

#include "codegen/emit.h"
#include "compiler/compile.h"
#include "main/streams.h"
#include "parser/actions.h"
#include "symtab/symtab.h"

TEST(actions, a_relational_code_outside_the_six_is_a_bad_relop) {
    compiler_reset();
    std::ostringstream out;
    std::streambuf* saved = outfile.rdbuf(out.rdbuf());
    // Both operands are declared integer variables, so the relational code is the only thing wrong
    // with the call.
    int x = symtab.add_id("x", true, true);
    symtab[x].vartype = vt_integer;
    int y = symtab.add_id("y", true, true);
    symtab[y].vartype = vt_integer;
    // -1 and 6 sit just outside either end of 0 to 5.
    for (int code : {-1, 6, 277}) {
        const int values[] = {0, x, code, y};
        int result = 0;
        int entries = symtab.entrycount;
        try {
            comparison(values, result);
            ADD_FAILURE() << code << " was taken";
        } catch (const error& e) {
            EXPECT_EQ(e.message, "Bad relop");
        }
        EXPECT_EQ(symtab.entrycount, entries) << "nothing is created before the check";
    }
    // Flushed before the comparison so that text still held back would show up in out.
    flush_output();
    EXPECT_EQ(out.str(), "");
    // outfile outlives this test, so it must let go of the local buffer before out is destroyed.
    outfile.rdbuf(saved);
    compiler_reset();
}
