// Cell names and frames: a scalar, an array's elements at both ends and
// just past them, a real's 8-byte cells, a local that hides a global, and
// the frames of a run taken up between two steps.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "debug/cells.h"
#include "debug/info.h"

namespace {

using debug::cell_kind;
using debug::stored_entry;

TEST(cell_name, names_each_cell_of_an_entry_and_nothing_else) {
    const stored_entry sum{"sum", cell_kind::variable, false, false, 0, 0, 0, false};
    const stored_entry a{"a", cell_kind::variable, false, true, 3, 5, 0, false};  // a[3..5] of integer
    const stored_entry x{"x", cell_kind::variable, true, true, -1, 0, 0, false};  // x[-1..0] of real
    struct row {
        const stored_entry& e;
        std::int64_t base, addr;
        const char* want;
    };
    const row rows[] = {
        {sum, 100, 100, "sum"}, {sum, 100, 104, ""}, {sum, 100, 96, ""}, {sum, 100, 102, ""},
        {a, 100, 100, "a[3]"},  {a, 100, 108, "a[5]"}, {a, 100, 112, ""},  {a, 100, 96, ""},
        {a, 100, 101, ""},      {x, 40, 40, "x[-1]"},  {x, 40, 48, "x[0]"}, {x, 40, 44, ""},
        {x, 40, 56, ""},
    };
    for (const row& r : rows)
        EXPECT_EQ(debug::cell_name(r.e, r.base, r.addr), r.want) << r.e.name << " at " << r.base << ", " << r.addr;
}

TEST(kind_text, says_each_kind_as_the_page_shows_it) {
    EXPECT_EQ(debug::kind_text(cell_kind::variable), "variable");
    EXPECT_EQ(debug::kind_text(cell_kind::parameter), "parameter");
    EXPECT_EQ(debug::kind_text(cell_kind::result), "result");
    EXPECT_EQ(debug::kind_text(cell_kind::temporary), "temporary");
    EXPECT_EQ(debug::kind_text(debug::subprogram_kind::function), "function");
    EXPECT_EQ(debug::kind_text(debug::subprogram_kind::procedure), "procedure");
}

// A global n at 0 and a procedure p whose local n is at BP-4.
std::vector<debug::storage_scope> scopes() {
    return {
        {"p", debug::subprogram_kind::procedure, {{"n", cell_kind::variable, false, false, 0, 0, -4, false}}},
        {"", debug::subprogram_kind::procedure, {{"n", cell_kind::variable, false, false, 0, 0, 0, false}, {"g", cell_kind::variable, true, false, 0, 0, 4, false}}},
    };
}

TEST(call_frames, names_by_the_innermost_entered_frame_then_the_globals) {
    const auto map = scopes();
    debug::call_frames f(map);
    EXPECT_EQ(f.name(0), "n");
    EXPECT_EQ(f.name(4), "g");
    EXPECT_EQ(f.name(8), "");
    f.called("p");
    EXPECT_EQ(f.depth(), 1u);
    EXPECT_EQ(f.name(996), "");  // its frame is not made before its enter
    f.entered(1000);
    EXPECT_EQ(f.name(996), "n");
    EXPECT_EQ(f.name(0), "n");
    f.called("q");  // not in the map: names nothing, hides nothing
    f.entered(900);
    EXPECT_EQ(f.name(996), "n");
    f.returned();
    f.returned();
    EXPECT_EQ(f.depth(), 0u);
    EXPECT_EQ(f.name(996), "");
    EXPECT_EQ(debug::rename(f, "[0]=5  [4]=2.5  [12]=1  SP=8"), "n=5  g=2.5  [12]=1  SP=8");
}

// a[3..5] of integer at 0, a real x at 12, a parameter's cell at 20 (of
// a real: still 4 bytes, an address), in a scope q; none at 24 or below 0.
TEST(storage_index, finds_the_entry_holding_each_offset_at_both_edges) {
    const std::vector<debug::storage_scope> map{
        {"q", debug::subprogram_kind::procedure, {{"x", cell_kind::variable, true, false, 0, 0, 12, false},
                      {"a", cell_kind::variable, false, true, 3, 5, 0, false},
                      {"p", cell_kind::parameter, true, false, 0, 0, 20, true}}},
    };
    const debug::storage_index index(map);
    const int q = index.find("q");
    EXPECT_EQ(index.find(""), -1);
    EXPECT_EQ(index.holding(-1, 0), nullptr);
    struct row {
        std::int64_t offset;
        const char* want;
    };
    for (const row r : {row{-1, ""}, row{0, "a"}, row{11, "a"}, row{12, "x"}, row{19, "x"}, row{20, "p"}, row{23, "p"},
                        row{24, ""}}) {
        const stored_entry* e = index.holding(q, r.offset);
        EXPECT_EQ(e ? e->name : std::string(), r.want) << "at " << r.offset;
    }
}

TEST(frame_pointers, follows_the_saved_pointers_from_the_innermost_frame) {
    // Three frames at 1000, 900 and 800, each holding its caller's pointer.
    const std::map<std::int64_t, std::int64_t> saved{{800, 900}, {900, 1000}, {1000, 2000}};
    auto word = [&](std::int64_t a) -> std::int64_t {
        auto w = saved.find(a);
        return w == saved.end() ? -1 : w->second;
    };
    using v = std::vector<std::int64_t>;
    EXPECT_EQ(debug::frame_pointers(0, false, false, 700, 800, word), v{});
    EXPECT_EQ(debug::frame_pointers(3, false, false, 700, 800, word), (v{1000, 900, 800}));
    // Just after a call: the callee's enter has not run.
    EXPECT_EQ(debug::frame_pointers(3, true, false, 700, 900, word), (v{1000, 900, -1}));
    // Just before a return: leave has popped the callee's saved pointer,
    // from SP - 4.
    EXPECT_EQ(debug::frame_pointers(3, false, true, 804, 900, word), (v{1000, 900, 800}));
    // A chain that leaves memory stops there.
    EXPECT_EQ(debug::frame_pointers(2, false, false, 700, 3000, word), (v{-1, 3000}));
}

}  // namespace
