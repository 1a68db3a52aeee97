// The storage map a compile records on request: each scope in the order of
// its listing, each entry with storage, with its kind and place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/compile.h"

namespace {

// "name kind offset", then " real", " [low..high]" and " address" where they hold.
std::vector<std::string> described(const debug::storage_scope& s) {
    std::vector<std::string> out;
    for (const debug::stored_entry& e : s.entries) {
        std::string d = e.name + " " + std::string(debug::kind_text(e.kind)) + " " + std::to_string(e.offset);
        if (e.real) d += " real";
        if (e.isarray) d += " [" + std::to_string(e.low) + ".." + std::to_string(e.high) + "]";
        if (e.holds_address) d += " address";
        out.push_back(d);
    }
    return out;
}

struct mapped_scope {
    std::string name;
    debug::subprogram_kind kind;
    std::vector<std::string> entries;
};

// A function's own name in its frame is its result; a procedure has none,
// so a local named like the procedure is a variable like any other.
// f's result slot is pushed last, so it sits at 8 and x above it at 12.
// The main program's temporary follows v (4 + 3 * 8 = 28); f's $t0 is
// the first temporary of the compile.
TEST(storage_map, KindsAndPlacesOfEveryScope) {
    compilation c = compile_memory("program m(input, output);\n"
                                   "var g: integer;\n"
                                   "var v: array [1..3] of real;\n"
                                   "procedure q;\n"
                                   "var q: integer;\n"
                                   "begin\n"
                                   "  q := 1\n"
                                   "end;\n"
                                   "function f(x: integer): integer;\n"
                                   "begin\n"
                                   "  f := x + 1\n"
                                   "end;\n"
                                   "begin\n"
                                   "  g := f(g)\n"
                                   "end.\n",
                                   {.record_map = true, .keep_listing = false});
    ASSERT_EQ(c.status, 0) << c.report;
    const std::vector<mapped_scope> want = {
        {"q", debug::subprogram_kind::procedure, {"q variable -4"}},
        {"f", debug::subprogram_kind::function, {"x parameter 12 address", "f result 8 address", "$t0 temporary -4"}},
        {"", debug::subprogram_kind::procedure, {"g variable 0", "v variable 4 real [1..3]", "$t1 temporary 28"}},
    };
    ASSERT_EQ(c.debug.scopes.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(c.debug.scopes[i].name, want[i].name);
        EXPECT_EQ(c.debug.scopes[i].kind, want[i].kind) << want[i].name;
        EXPECT_EQ(described(c.debug.scopes[i]), want[i].entries) << want[i].name;
    }
}

// Nobody asked: nothing is recorded.
TEST(storage_map, OnlyWhenAskedFor) {
    compilation c = compile_memory("program m(input, output);\nvar g: integer;\nbegin\nend.\n");
    ASSERT_EQ(c.status, 0);
    EXPECT_TRUE(c.debug.scopes.empty());
}

}  // namespace
