// The symbol table: declaring and looking up names, the two regions, number
// entries, the internal checks, and the listing.
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support.h"
#include "symtab/symtab.h"

namespace {

using unit::compiler_test;

using symtab_test = compiler_test;
using symtab_death_test = compiler_test;
using dump_test = compiler_test;

// Converts the int index the add_ calls return to the unsigned one operator[] takes. A negative
// index wraps to a huge value, so it fails the table's range check just as an index past the end
// does.
entry& at(int index) { return symtab[static_cast<unsigned>(index)]; }

// The message of the error `f` throws, or "(no error)".
std::string error_of(const std::function<void()>& f) {
    // Catches only `error`; any other exception leaves the function and fails the test that called
    // it. The fixed text for a run without an error makes a missing error show up as a plain
    // string mismatch.
    try {
        f();
    } catch (const error& e) {
        return e.message;
    }
    return "(no error)";
}

// ---- declaring and looking up ----

TEST_F(symtab_test, DeclaringANameTheScopeHoldsReturnsItsEntry) {
    const struct { const char* label; bool global; entry_kind kind; } cases[] = {
        {"global variable", true, ek_variable},
        {"global procedure", true, ek_procedure},
        {"global function", true, ek_function},
        {"local variable", false, ek_variable},
        {"local function result", false, ek_function},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from an empty table, so the indices are the same in each: g is 0, x is
        // 1 and the number is 2. In the local cases g is also the one global entry, which makes
        // the local scope start at 1 and not at 0.
        symtab.clear();
        at(symtab.add_id("g", true, true)).kind = ek_procedure;
        int first = symtab.add_id("x", c.global, true);
        at(first).kind = c.kind;
        // A newer entry after x, so that returning the last entry would not pass for finding x. It
        // goes to the same region as x, because a global insertion behind a local x would be
        // refused.
        symtab.add_integer(5, c.global);
        const int count = symtab.entrycount;
        EXPECT_EQ(symtab.add_id("x", c.global, true), first);
        EXPECT_EQ(symtab.add_id("x", c.global, true), first);
        EXPECT_EQ(symtab.entrycount, count);
        EXPECT_EQ(at(first).kind, c.kind);  // left unchanged
    }
}

// The entries are told apart by the kind they have at the moment of the call, not the one they
// were declared with. With a = 0 and b = 1, turning a from label back to variable makes both
// visible: declaring then gives 0 and looking up gives 1. Once b is a number, looking up falls
// back to 0. No call after the second adds an entry, hence the count of 2.
TEST_F(symtab_test, DeclaringSkipsNumbersAndLabelsAndFindsTheLowestMatch) {
    int a = symtab.add_id("x", true, true);
    at(a).kind = ek_label;
    int b = symtab.add_id("x", true, true);  // the label does not count
    EXPECT_EQ(b, a + 1);
    at(a).kind = ek_variable;                 // now two variables named x
    EXPECT_EQ(symtab.add_id("x", true, true), a);   // declaring: the lowest
    EXPECT_EQ(symtab.add_id("x", true, false), b);  // looking up: the newest
    at(b).kind = ek_number;
    EXPECT_EQ(symtab.add_id("x", true, false), a);
    EXPECT_EQ(symtab.entrycount, 2);
}

// gx and gy take 0 and 1, so the local region begins at 2 with lx, and z follows at 3. The third
// argument chooses between declaring and looking up. Declaring searches just the scope it is asked
// for, while looking up searches both regions from the newest entry down.
TEST_F(symtab_test, LocalEntriesHideGlobalOnesUntilTheLocalRegionIsDropped) {
    int gx = symtab.add_id("x", true, true);
    int gy = symtab.add_id("y", true, true);
    int lx = symtab.add_id("x", false, true);
    EXPECT_EQ(lx, 2);
    EXPECT_EQ(at(lx).islocal, 1);
    EXPECT_EQ(at(gx).islocal, 0);
    EXPECT_EQ(symtab.add_id("x", false, true), lx);  // the local scope starts at globalcount
    EXPECT_EQ(symtab.add_id("x", true, false), lx);  // look-up ignores `global`
    EXPECT_EQ(symtab.add_id("x", false, false), lx);
    EXPECT_EQ(symtab.add_id("y", false, false), gy);
    EXPECT_EQ(symtab.add_id("z", false, true), 3);
    EXPECT_EQ(symtab.globalcount, 2);
    EXPECT_EQ(symtab.entrycount, 4);

    // Dropping the region cuts entrycount from 4 back to globalcount, 2. The hidden global x must
    // be found again, and the local z must be gone by name as well as by count.
    symtab.resetlocal();
    EXPECT_EQ(symtab.entrycount, 2);
    EXPECT_EQ(symtab.globalcount, 2);
    EXPECT_EQ(symtab.add_id("x", false, false), gx);
    EXPECT_EQ(error_of([] { symtab.add_id("z", false, false); }), "Undeclared variable z");
    EXPECT_EQ(symtab.add_id("z", false, true), 2);  // the next entry takes index globalcount
}

TEST_F(symtab_test, NamesAreCaseSensitive) {
    int read = symtab.add_id("read", true, true);
    at(read).kind = ek_procedure;
    int lower = symtab.add_id("x", true, true);
    int upper = symtab.add_id("X", true, true);
    EXPECT_NE(lower, upper);
    EXPECT_EQ(symtab.add_id("x", true, false), lower);
    EXPECT_EQ(symtab.add_id("X", true, false), upper);
    EXPECT_EQ(error_of([] { symtab.add_id("Read", true, false); }), "Undeclared variable Read");
    EXPECT_EQ(error_of([] { symtab.add_id("READ", true, false); }), "Undeclared variable READ");
}

// Each name here has an entry whose kind keeps it from being found, apart from q, which has none;
// both situations must give the same error text.
TEST_F(symtab_test, LookupIgnoresNumbersAndLabels) {
    EXPECT_EQ(error_of([] { symtab.add_id("q", true, false); }), "Undeclared variable q");

    at(symtab.add_id("lab0", true, true)).kind = ek_label;
    EXPECT_EQ(error_of([] { symtab.add_id("lab0", true, false); }), "Undeclared variable lab0");

    at(symtab.add_id("n", true, true)).kind = ek_number;
    EXPECT_EQ(error_of([] { symtab.add_id("n", true, false); }), "Undeclared variable n");

    int v = symtab.add_id("v", true, true);
    // The label is local and sits at 3, above the global v at 2. The search must step over it and
    // carry on down instead of stopping at the first equal name. The final count of 4 also shows
    // that the failed look-ups added nothing.
    at(symtab.add_id("v", false, true)).kind = ek_label;  // a newer label of the same name
    EXPECT_EQ(symtab.add_id("v", false, false), v);
    EXPECT_EQ(symtab.entrycount, 4);
}

TEST_F(symtab_test, EveryNumberIsANewEntry) {
    symtab.add_id("x", true, true);
    int a = symtab.add_integer(3, true);
    int b = symtab.add_integer(3, true);
    int c = symtab.add_real(2.5, true);
    // The smallest int is the edge case for storing an integer constant in the double field
    // `value`; a double holds -2147483648 exactly, so the comparison below can be an exact one.
    int d = symtab.add_integer(std::numeric_limits<int>::min(), true);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(d, 4);
    for (int i : {a, b, d}) {
        EXPECT_EQ(at(i).kind, ek_number);
        EXPECT_EQ(at(i).vartype, vt_integer);
        EXPECT_EQ(at(i).name(), "");
        EXPECT_EQ(at(i).islocal, 0);
    }
    EXPECT_EQ(at(a).value, 3.0);
    EXPECT_EQ(at(b).value, 3.0);
    EXPECT_EQ(at(d).value, -2147483648.0);
    EXPECT_EQ(at(c).vartype, vt_real);
    EXPECT_EQ(at(c).value, 2.5);

    // The table holds x and four numbers, all global, so this entry gets index 5. It raises
    // entrycount to 6 and leaves globalcount at 5.
    int local = symtab.add_real(0.0, false);
    EXPECT_EQ(local, 5);
    EXPECT_EQ(at(local).islocal, 1);
    EXPECT_EQ(symtab.globalcount, 5);
    EXPECT_EQ(symtab.entrycount, 6);
}

// Gives the entry a parameter type and sets the fields that the next test reads back to values a
// new entry must not have. Anything left behind then shows when a later entry is given the same
// index.
void make_dirty(int index) {
    symtab.add_paramtype(index, type(symtab[index]));
    entry& e = symtab[index];
    e.value = 9;
    e.isarray = true;
    e.low = 1;
    e.high = 2;
    e.vartype = vt_integer;
    e.reference = 1;
    e.kind = ek_function;
    e.offset = -8;
}

TEST_F(symtab_test, NewEntriesStartEmptyWhereDroppedEntriesWere) {
    for (const char* how : {"resetlocal", "clear"}) {
        SCOPED_TRACE(how);
        // The dirty entries are all local, so globalcount stays 0 and resetlocal empties the table
        // as completely as clear does. The three entries made afterwards therefore land on indices
        // 0 to 2, exactly where the dirty ones were.
        for (int i = 0; i < 3; ++i) make_dirty(symtab.add_id("dirty" + std::to_string(i), false, true));
        if (std::string(how) == "clear") symtab.clear();
        else symtab.resetlocal();
        ASSERT_EQ(symtab.entrycount, 0);
        const int id = symtab.add_id("a", false, true), integer = symtab.add_integer(4, false), real = symtab.add_real(1.5, false);
        EXPECT_EQ(id, 0);
        EXPECT_EQ(integer, 1);
        EXPECT_EQ(real, 2);
        for (int i : {id, integer, real}) {
            SCOPED_TRACE(i);
            const entry& e = at(i);
            EXPECT_FALSE(e.isarray);
            EXPECT_EQ(e.low, 0);
            EXPECT_EQ(e.high, 0);
            EXPECT_TRUE(symtab.paramtypes(i).empty());
            EXPECT_EQ(e.reference, 0);
            EXPECT_EQ(e.offset, 0);
            EXPECT_EQ(e.islocal, 1);
        }
        EXPECT_EQ(at(id).kind, ek_variable);
        EXPECT_EQ(at(id).value, 0.0);
        EXPECT_EQ(at(integer).value, 4.0);
        EXPECT_EQ(at(real).value, 1.5);
        // Leaves an empty table for the second round, whose expected indices start at 0 again.
        symtab.clear();
    }
}

TEST(symtab_blocks, EntriesAndNamesAcrossBlocksAndChunksSurviveAClear) {
    symtable t;
    // Three blocks of entries and more, half of them named, twice: the second
    // time over the blocks and name chunks kept by clear.  The names (3 MB)
    // go past the first small chunk into several larger ones.
    constexpr int count = 3 * 32768 + 1000;
    // Builds names of 60 characters: n, seven digits and 52 times x. Half of the 99304 entries are
    // named, which gives 49652 * 60 = 2979120 characters. The number makes each name different, so
    // a name read from the wrong place is noticed.
    auto name_of = [](int i) {
        char text[16];
        std::snprintf(text, sizeof text, "n%07d", i);
        return std::string(text).append(52, 'x');
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(i % 2 ? t.add_generated(name_of(i), true) : t.add_integer(i, true), i);
        // Mismatches are counted and compared once, so that a broken table gives one failure and
        // not tens of thousands. All entries are read only after the last insertion, which shows
        // that growth did not disturb the earlier ones.
        int wrong = 0;
        for (int i = 0; i < count; ++i) {
            const entry& e = t[static_cast<unsigned>(i)];
            if (i % 2) wrong += e.kind != ek_variable || e.name() != name_of(i);
            else wrong += e.kind != ek_number || e.value != i;
        }
        EXPECT_EQ(wrong, 0);
        t.clear();
    }
}

// The two names come back in the opposite order, so b moves from index 1 to 0 and a from 0 to 1. A
// name still tied to its index from before the clear would be found at the wrong place.
TEST_F(symtab_test, ClearStartsTheIndicesAgain) {
    symtab.add_id("a", true, true);
    symtab.add_id("b", false, true);
    symtab.clear();
    EXPECT_EQ(symtab.entrycount, 0);
    EXPECT_EQ(symtab.globalcount, 0);
    EXPECT_EQ(error_of([] { symtab.add_id("a", true, false); }), "Undeclared variable a");
    EXPECT_EQ(error_of([] { symtab.add_id("b", true, false); }), "Undeclared variable b");
    EXPECT_EQ(symtab.add_id("b", true, true), 0);
    EXPECT_EQ(symtab.add_id("a", true, true), 1);
    EXPECT_EQ(symtab.add_id("b", true, false), 0);
}

// The refusal must come before the name is searched: even g, which is already global and would
// need no new entry, is rejected while l exists. The table must also be unchanged afterwards, with
// two entries, one of them global, and no trace of n.
TEST_F(symtab_test, GlobalInsertionWhileALocalRegionExistsIsRejected) {
    const struct { const char* label; std::function<int()> insert; } cases[] = {
        {"new name", [] { return symtab.add_id("n", true, true); }},
        {"name already global", [] { return symtab.add_id("g", true, true); }},
        {"integer", [] { return symtab.add_integer(1, true); }},
        {"real", [] { return symtab.add_real(1.5, true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        symtab.clear();
        symtab.add_id("g", true, true);
        symtab.add_id("l", false, true);
        EXPECT_EQ(error_of([&] { c.insert(); }),
                  "Internal error - local stack not empty during global variable insertion");
        EXPECT_EQ(symtab.entrycount, 2);
        EXPECT_EQ(symtab.globalcount, 1);
        EXPECT_EQ(error_of([] { symtab.add_id("n", true, false); }), "Undeclared variable n");
        EXPECT_EQ(symtab.add_id("l", true, false), 1);  // looking up is no insertion
    }
}

TEST_F(symtab_test, TheNameOfAnEntryCanBeDeclaredAgainInTheLocalScope) {
    // As for a function's result slot, which is declared under the function's own name.
    int f = symtab.add_id("function_with_a_name_too_long_for_small_string_storage", true, true);
    at(f).kind = ek_function;
    // These numbers are local, so they start the local region at index 1, and the slot for the
    // second declaration comes after them at 5001.
    for (int i = 0; i < 5000; ++i) symtab.add_integer(i, false);  // the table has grown
    // The name handed to add_id is read from the table that add_id is about to extend. Storing the
    // new entry must not spoil that text before it has been copied, which is what the checks below
    // look at.
    int slot = symtab.add_id(at(f).name(), false, true);
    EXPECT_EQ(at(slot).name(), "function_with_a_name_too_long_for_small_string_storage");
    EXPECT_EQ(at(slot).islocal, 1);
    EXPECT_EQ(symtab.add_id("function_with_a_name_too_long_for_small_string_storage", false, false), slot);
}

// g is 0 and l is 1, so index 2 is the first one past the end. Index 1 must become invalid when
// the local region goes, and index 0 when the table is cleared. The death checks run their
// statement in a child process, so the table of this test goes on unchanged.
TEST_F(symtab_death_test, AnIndexOutOfRangeStopsTheProgram) {
    symtab.add_id("g", true, true);
    int local = symtab.add_id("l", false, true);
    EXPECT_DEATH(symtab[2], "i<entries.size\\(\\)");
    symtab.resetlocal();
    EXPECT_DEATH(at(local), "i<entries.size\\(\\)");
    symtab.clear();
    EXPECT_DEATH(symtab[0], "i<entries.size\\(\\)");
    EXPECT_DEATH(symtab[std::numeric_limits<unsigned>::max()], "i<entries.size\\(\\)");
}

// The table as the plain array it stands for, searched linearly.
struct linear_table {
    // `named` is false for rows added as numbers. The random test changes the kind of named rows
    // only, because an unnamed number turned into a variable would become a visible entry with an
    // empty name. It is separate from `kind`, since a named row can be given the kind ek_number
    // and later lose it again.
    struct row { std::string name; entry_kind kind; int islocal; bool named; };
    std::vector<row> rows;
    int globalcount = 0;

    static bool visible(const row& r) { return r.kind != ek_number && r.kind != ek_label; }
    // Goes from the newest row down, so a local row is met before a global one of the same name.
    // Returns -1 when no visible row matches, which is where the real table throws.
    int lookup(const std::string& name) const {
        for (int i = static_cast<int>(rows.size()) - 1; i >= 0; --i)
            if (visible(rows[static_cast<std::size_t>(i)]) && rows[static_cast<std::size_t>(i)].name == name) return i;
        return -1;
    }
    // Goes upwards and returns the lowest match, the opposite direction to lookup. The two differ
    // when a change of kind makes a second row of the same name visible. A local search starts at
    // globalcount and so never sees the global rows.
    int declared(const std::string& name, bool global) const {
        for (std::size_t i = global ? 0 : static_cast<std::size_t>(globalcount); i < rows.size(); ++i)
            if (visible(rows[i]) && rows[i].name == name) return static_cast<int>(i);
        return -1;
    }
    // Global rows come first and globalcount counts them, so any surplus of rows is the local
    // region.
    bool has_locals() const { return static_cast<int>(rows.size()) != globalcount; }
    // Does not check for a local region itself. The caller must test has_locals before a global
    // append, or a global row would end up above local ones and globalcount would no longer mark
    // the border.
    int append(std::string name, entry_kind kind, bool global, bool named) {
        rows.push_back({std::move(name), kind, global ? 0 : 1, named});
        if (global) ++globalcount;
        return static_cast<int>(rows.size()) - 1;
    }
};

// A failed ASSERT leaves only this function, not the test that called it, so the caller has to ask
// HasFatalFailure afterwards.
void check_against(const linear_table& t, unsigned seed, int step) {
    ASSERT_EQ(symtab.entrycount, static_cast<int>(t.rows.size())) << "seed " << seed << " step " << step;
    ASSERT_EQ(symtab.globalcount, t.globalcount) << "seed " << seed << " step " << step;
}

// Names live in storage the local region gives back when it is dropped: the
// names of global entries added between subprograms must survive that, when
// a region starts with a name, with a number or with a generated entry, when
// a reset finds no region, and across many blocks of name storage.
TEST_F(symtab_test, GlobalNamesSurviveTheLocalRegionsBetweenThem) {
    std::vector<std::pair<int, std::string>> globals;
    for (int round = 0; round < 300; ++round) {
        std::string name = "global_";
        // The names vary in length, with 0 to 240 extra characters, so that they end at different
        // places in the storage. The round number keeps them distinct, and the final look-up can
        // expect exactly one index for each.
        name.append(std::to_string(round)).append(static_cast<std::size_t>(round % 7) * 40, 'g');
        globals.emplace_back(symtab.add_id(name, true, true), name);
        symtab.resetlocal();  // no local region yet: nothing to give back
        switch (round % 3) {
        case 0: symtab.add_id(std::string("first_local_").append(std::to_string(round)), false, true); break;
        case 1: symtab.add_integer(round, false); break;
        case 2: symtab.add_generated(std::string("$t").append(std::to_string(round)), false); break;
        }
        // Twenty names of 500 characters, 10000 in all, are written behind the new global name in
        // each round. If the reset gave back too much, the next round would write over a global
        // name, and the loop at the end would find it altered.
        for (int i = 0; i < 20; ++i) symtab.add_id(std::string(500, static_cast<char>('a' + i)), false, true);
        symtab.resetlocal();
    }
    for (const auto& [index, name] : globals) {
        ASSERT_EQ(at(index).name(), name);
        ASSERT_EQ(symtab.add_id(name, true, false), index);
    }
}

TEST_F(symtab_test, LookupsAgreeWithALinearSearch) {
    const char* const internal = "Internal error - local stack not empty during global variable insertion";
    // Fixed seeds make each run repeat the same steps, and the seed and step in the failure
    // messages tell where to stop when tracing one.
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        symtab.clear();
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        // A pool of names that repeat, differ in case, share prefixes, or are long.
        std::vector<std::string> pool;
        for (int i = 0; i < 150; ++i) {
            pool.push_back(std::string("v").append(std::to_string(i)));
            pool.push_back(std::string("V").append(std::to_string(i)));
        }
        // 40 names of this form, 300 from the loop above and 10 of 20 to 29 equal letters make
        // 350. The pool is small against 30000 steps, so most names are declared, hidden and
        // dropped again many times.
        for (int i = 0; i < 40; ++i) pool.push_back(std::string("lab").append(std::to_string(i)));
        for (int i = 0; i < 10; ++i) pool.push_back(std::string(static_cast<std::size_t>(20 + i), 'n'));
        int fresh = 0;
        linear_table t;

        for (int step = 0; step < 30000; ++step) {
            // Out of 100 draws, 35 declare, 35 look up, 8 add a number, 16 change a kind and 5 end
            // a subprogram. The last one clears the table in one case out of ten, about 30 times
            // per seed, so that the table has time to grow in between.
            const int op = pick(100);
            const bool global = pick(2) == 0;
            std::string name = pick(8) == 0 ? std::string("u") + std::to_string(fresh++)
                                            : pool[static_cast<std::size_t>(pick(static_cast<int>(pool.size())))];
            if (op < 35) {  // declare
                std::string got;
                int index = -1;
                try {
                    index = symtab.add_id(name, global, true);
                } catch (const error& e) {
                    got = e.message;
                }
                // A refused insertion must leave the model alone as well, so nothing is appended
                // here and check_against then compares the unchanged counts.
                if (global && t.has_locals()) {
                    ASSERT_EQ(got, internal) << "seed " << seed << " step " << step;
                } else {
                    int expected = t.declared(name, global);
                    // The model gets its row only when no visible one was declared in that scope;
                    // otherwise the table has to return the existing index. A message in `got`
                    // fails the step even if an index was expected.
                    if (expected < 0) expected = t.append(name, ek_variable, global, true);
                    ASSERT_EQ(got, "") << "seed " << seed << " step " << step;
                    ASSERT_EQ(index, expected) << "declare " << name << ", seed " << seed << " step " << step;
                }
            } else if (op < 70) {  // look up
                // `global` is passed to add_id below but not to the model, because it must make no
                // difference to a look-up.
                int expected = t.lookup(name);
                std::string got;
                int index = -1;
                try {
                    index = symtab.add_id(name, global, false);
                } catch (const error& e) {
                    got = e.message;
                }
                if (expected < 0) {
                    ASSERT_EQ(got, "Undeclared variable " + name) << "seed " << seed << " step " << step;
                } else {
                    ASSERT_EQ(index, expected) << "look up " << name << ", seed " << seed << " step " << step;
                }
            } else if (op < 78) {  // a number
                std::string got;
                int index = -1;
                try {
                    index = pick(2) ? symtab.add_integer(step, global) : symtab.add_real(step + 0.5, global);
                } catch (const error& e) {
                    got = e.message;
                }
                if (global && t.has_locals()) {
                    ASSERT_EQ(got, internal) << "seed " << seed << " step " << step;
                } else {
                    ASSERT_EQ(index, t.append("", ek_number, global, false)) << "seed " << seed << " step " << step;
                }
            } else if (op < 94) {  // an action changes the kind of a named entry
                // Skipping the rest of the step is harmless here: neither table has been changed,
                // so there is nothing new to compare.
                if (t.rows.empty()) continue;
                int i = pick(static_cast<int>(t.rows.size()));
                if (!t.rows[static_cast<std::size_t>(i)].named) continue;
                const entry_kind kinds[] = {ek_variable, ek_procedure, ek_function, ek_label, ek_number};
                entry_kind k = kinds[pick(5)];
                // The kind changes in both tables at once. Turning a variable into a label or
                // number hides its name, so the same name can be declared again at a higher index.
                // Turning the first one back then leaves two visible entries, the case in which
                // declaring and looking up give different answers.
                t.rows[static_cast<std::size_t>(i)].kind = k;
                at(i).kind = k;
            } else if (op < 99) {  // end of a subprogram
                symtab.resetlocal();
                // Cutting the rows to globalcount is the model's form of resetlocal. Without local
                // rows this changes nothing, which the table must match.
                t.rows.resize(static_cast<std::size_t>(t.globalcount));
            } else if (pick(10) == 0) {  // a new program
                symtab.clear();
                t = linear_table{};
            }
            check_against(t, seed, step);
            // Stops at the first difference. From then on the two tables no longer agree, and the
            // remaining steps would only report consequences of it.
            if (HasFatalFailure()) return;
        }
        // Names and regions are compared once per seed, for the entries still there at the end;
        // during the steps only counts, indices and messages are checked.
        for (std::size_t i = 0; i < t.rows.size(); ++i) {
            ASSERT_EQ(at(static_cast<int>(i)).name(), t.rows[i].name) << i;
            ASSERT_EQ(at(static_cast<int>(i)).islocal, t.rows[i].islocal) << i;
        }
    }
}

// ---- the listing ----

std::string dump_text(const std::string& title) {
    // The capture must exist before dump is called, and its destructor points the console back
    // when the function returns. The text is copied out before that happens.
    unit::console_capture console;
    symtab.dump(title);
    return console.text();
}

// Fills indices 0 to 2 and has to run on an empty table, since the listings below spell out the
// numbers. The entries are global, so it must also come before any local one.
void builtins_and_start_label() {
    at(symtab.add_id("read", true, true)).kind = ek_procedure;
    at(symtab.add_id("write", true, true)).kind = ek_procedure;
    entry& lab0 = at(symtab.add_id("lab0", true, true));
    lab0.kind = ek_label;
    // The label is given a type on purpose to no visible effect: the expected line ends after the
    // name and a space, without a type.
    lab0.vartype = vt_integer;
}

TEST_F(dump_test, MainProgramListing) {
    builtins_and_start_label();
    entry& x = at(symtab.add_id("x", true, true));
    x.vartype = vt_integer;
    x.offset = 0;
    symtab.add_integer(1, true);
    EXPECT_EQ(dump_text("main program"),
              "; Symbol table dump for main program\n"
              "; 0 Global procedure read \n"
              "; 1 Global procedure write \n"
              "; 2 Global label lab0 \n"
              "; 3 Global variable x integer offset=0\n"
              "; 4 Global number 1 integer\n"
              "\n");
}

TEST_F(dump_test, FunctionListingWithItsLocalRegion) {
    builtins_and_start_label();
    at(symtab.add_id("x", true, true)).vartype = vt_real;
    entry& f = at(symtab.add_id("f", true, true));
    f.kind = ek_function;
    f.vartype = vt_real;
    entry& a = at(symtab.add_id("a", false, true));
    a.reference = 1;
    a.isarray = true;
    a.low = 1;
    a.high = 10;
    a.vartype = vt_integer;
    a.offset = 12;
    symtab.add_integer(1, false);
    symtab.add_integer(10, false);
    // The second f is a local entry that keeps the kind of a new one, so it is listed as a
    // reference variable, while the global f at 4 is listed as a function. Both appear, because
    // the listing goes by index and not by what a look-up would find.
    entry& result = at(symtab.add_id("f", false, true));
    result.reference = 1;
    result.vartype = vt_real;
    result.offset = 8;
    symtab.add_real(2.5, false);
    symtab.add_integer(0, false);
    const int before = symtab.entrycount;
    EXPECT_EQ(dump_text("function f"),
              "; Symbol table dump for function f\n"
              "; 0 Global procedure read \n"
              "; 1 Global procedure write \n"
              "; 2 Global label lab0 \n"
              "; 3 Global variable x real offset=0\n"
              "; 4 Global function f real\n"
              "; 5 Local reference variable a array [1..10] of integer offset=12\n"
              "; 6 Local number 1 integer\n"
              "; 7 Local number 10 integer\n"
              "; 8 Local reference variable f real offset=8\n"
              "; 9 Local number 2.5 real\n"
              "; 10 Local number 0 integer\n"
              "\n");
    // Listing the table must not change it: the 11 entries, 5 of them global, are still there.
    EXPECT_EQ(symtab.entrycount, before);
    EXPECT_EQ(symtab.globalcount, 5);
}

// Line numbers counted through every digit boundary, and a name longer than
// the listing's block in the middle of the lines.
TEST_F(dump_test, LongListingsNumberEveryLine) {
    const std::string long_name(100000, 'n');
    std::string expected = "; Symbol table dump for long\n";
    for (int i = 0; i < 12000; ++i) {
        if (i == 5000) {
            // The type is not set, so the line shows the one a new entry starts with, real.
            at(symtab.add_id(long_name, true, true)).offset = 4;
            expected.append("; 5000 Global variable ").append(long_name).append(" real offset=4\n");
            continue;
        }
        symtab.add_integer(i % 7, true);
        expected.append("; ").append(std::to_string(i)).append(" Global number ");
        expected.append(std::to_string(i % 7)).append(" integer\n");
    }
    EXPECT_EQ(dump_text("long"), expected + "\n");
}

// Names that fill the first chunk of the name arena to its last byte, the
// last of them one character long, and one in the chunk after: each is
// listed whole, and the listing reads nothing past the arena (run under the
// address sanitizer, a read past the end would stop the test).
TEST_F(dump_test, NamesAtTheEndOfAChunkAreListedWhole) {
    std::vector<std::string> names;
    // Each of these names is v, the digits and a filling up to 64 characters, so 1023 of them take
    // 65472. The 63 characters of the next name bring this to 65535, and q takes the last of
    // 65536. The sum works out only if names are stored without a byte between them; changing any
    // length here moves the end of the chunk away from q.
    for (int i = 0; i < 1023; ++i) {
        std::string n = std::to_string(i);
        names.push_back(std::string("v").append(n).append(63 - n.size(), 'x'));
    }
    names.push_back(std::string(63, 'y'));
    names.push_back("q");  // the chunk's last byte
    names.push_back("z");  // the next chunk's first
    std::string expected = "; Symbol table dump for names\n";
    for (std::size_t i = 0; i < names.size(); ++i) {
        at(symtab.add_id(names[i], true, true)).vartype = vt_integer;
        expected.append("; ").append(std::to_string(i)).append(" Global variable ");
        expected.append(names[i]).append(" integer offset=0\n");
    }
    EXPECT_EQ(dump_text("names"), expected + "\n");
}

// Values are shown with six significant digits and without trailing zeros. The exponent form
// starts when the exponent is below -4 or reaches 6: 0.0001 stays as it is while 0.00001 becomes
// 1e-05. Rounding comes first, so 999999.5 turns into 1e+06 although it is below a million, and
// 999999 is still written out.
TEST_F(dump_test, NumberValues) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct { double value; const char* text; } cases[] = {
        {0, "0"},          {0.5, "0.5"},         {2.5, "2.5"},        {100, "100"},
        {12.0, "12"},      {0.0001, "0.0001"},   {0.00001, "1e-05"},  {0.000123456789, "0.000123457"},
        {123456, "123456"}, {100000, "100000"},  {1000000, "1e+06"},  {1234567, "1.23457e+06"},
        {999999.5, "1e+06"}, {3.14159265, "3.14159"}, {1e10, "1e+10"}, {1e-300, "1e-300"},
        {-2.5, "-2.5"},    {-1000000, "-1e+06"}, {inf, "inf"},        {-inf, "-inf"},
        {999999, "999999"}, {-999999, "-999999"}, {-0.0, "-0"},       {-7, "-7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        symtab.clear();
        symtab.add_real(c.value, true);
        EXPECT_EQ(dump_text("n"), std::string("; Symbol table dump for n\n; 0 Global number ") + c.text + " real\n\n");
    }
    // Integer constants print their value the same way.
    symtab.clear();
    symtab.add_integer(-7, true);
    symtab.add_integer(123456, true);
    // Integer constants go through the same six digits, so this one is listed rounded, as
    // -2.14748e+09, though its entry holds the exact value.
    symtab.add_integer(std::numeric_limits<int>::min(), true);
    EXPECT_EQ(dump_text("i"),
              "; Symbol table dump for i\n"
              "; 0 Global number -7 integer\n"
              "; 1 Global number 123456 integer\n"
              "; 2 Global number -2.14748e+09 integer\n"
              "\n");
}

// Which parts a line has depends on the kind: a procedure or label shows neither type nor offset
// even when they are set, a function shows its type only, and a number shows its value in place of
// its name. Array bounds are printed as unsigned numbers, so -1 appears as 4294967295 and the
// smallest int as 2147483648, while offsets keep their sign.
TEST_F(dump_test, EntryLines) {
    const struct { const char* name; bool global; std::function<void(entry&)> set; const char* line; } cases[] = {
        {"p", true, [](entry& e) { e.kind = ek_procedure; e.vartype = vt_integer; }, "Global procedure p "},
        {"p", false, [](entry& e) { e.kind = ek_procedure; e.offset = 8; }, "Local procedure p "},
        {"f", true, [](entry& e) { e.kind = ek_function; e.vartype = vt_integer; e.offset = 4; }, "Global function f integer"},
        {"lab7", true, [](entry& e) { e.kind = ek_label; e.vartype = vt_integer; e.offset = 3; }, "Global label lab7 "},
        {"v", true, [](entry& e) { e.offset = 2147483647; }, "Global variable v real offset=2147483647"},
        {"w", false, [](entry& e) { e.vartype = vt_integer; e.offset = std::numeric_limits<int>::min(); },
         "Local variable w integer offset=-2147483648"},
        {"$t3", false, [](entry& e) { e.offset = -24; }, "Local variable $t3 real offset=-24"},
        {"a", false, [](entry& e) { e.reference = 1; e.vartype = vt_integer; e.offset = 16; },
         "Local reference variable a integer offset=16"},
        {"v", true, [](entry& e) { e.isarray = true; e.low = -1; e.high = std::numeric_limits<int>::min(); e.offset = 8; },
         "Global variable v array [4294967295..2147483648] of real offset=8"},
        {"z", true, [](entry& e) { e.isarray = true; e.vartype = vt_integer; }, "Global variable z array [0..0] of integer offset=0"},
        {"n", true, [](entry& e) { e.kind = ek_number; e.value = 7; e.vartype = vt_integer; e.offset = 5; }, "Global number 7 integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        symtab.clear();
        // The setter runs on an entry just declared, so each case names only what differs from a
        // new entry. Those that leave the type alone are listed as real.
        c.set(at(symtab.add_id(c.name, c.global, true)));
        EXPECT_EQ(dump_text("t"), std::string("; Symbol table dump for t\n; 0 ") + c.line + "\n\n");
    }
}

TEST_F(dump_test, EmptyAndLargeTables) {
    // Even an empty table gives the title line and the closing blank line.
    EXPECT_EQ(dump_text("nothing"), "; Symbol table dump for nothing\n\n");

    // Long enough that the listing is written in more than one piece.
    std::string expected = "; Symbol table dump for main program\n";
    for (int i = 0; i < 6000; ++i) {
        std::string name = "variable_number_" + std::to_string(i);
        entry& e = at(symtab.add_id(name, true, true));
        e.vartype = vt_integer;
        // Offsets grow by 4 with the index, up to 23996, so index, name and offset differ in each
        // line, and one that is lost, repeated or cut where two pieces meet changes the text.
        e.offset = 4 * i;
        expected += "; " + std::to_string(i) + " Global variable " + name + " integer offset=" + std::to_string(4 * i) + "\n";
    }
    expected += "\n";
    EXPECT_EQ(dump_text("main program"), expected);
}

}  // namespace
