// Labels, temporaries and storage allocation from the one cursor.
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "codegen/alloc.h"
#include "symtab/scope.h"
#include "support.h"
#include "symtab/symtab.h"

namespace {

// Checks how labels, temporaries and declared variables take their names and storage from state
// shared by the whole compilation. The flag global picks the scope: a global entry takes the value
// of minaddr and then moves it up, while a local one moves it down first and takes the result. The
// layout tests therefore set both before they create entries, and resetlocal stands for the end of
// a subprogram. The expected offsets are plain numbers, so a change in size, direction or order
// shows at once.
entry& at(int index) { return symtab[static_cast<unsigned>(index)]; }

using alloc_test = unit::compiler_test;

// A declared variable of the current scope with storage at the cursor.
int declare(const char* name, variable_type vt, bool isarray = false, int low = 0, int high = 0) {
    int i = symtab.add_id(name, global, true);
    entry& e = at(i);
    e.vartype = vt;
    e.isarray = isarray;
    e.low = low;
    e.high = high;
    // Has to come last, because the size taken from the cursor depends on the type, the array flag
    // and the bounds stored above.
    calcoffset(i);
    return i;
}

// Locals go downward from 0: the integer i takes 4 bytes and lands at -4, the real x takes 8 and
// lands at -12, and the temporaries carry on to -16 and -24. The label leaves the cursor alone.
TEST_F(alloc_test, LocalsTemporariesAndALabelOfOneSubprogram) {
    global = true;
    EXPECT_EQ(at(newlabel()).name(), "lab0");  // the main program's start label
    global = false;                          // the subprogram's scope
    minaddr = 0;                             // after its head

    const struct {
        const char* name;
        std::function<int()> make;
        int minaddr_after;
        int offset;  // checked for entries with storage
        bool has_storage;
    } steps[] = {
        {"i", [] { return declare("i", vt_integer); }, -4, -4, true},
        {"x", [] { return declare("x", vt_real); }, -12, -12, true},
        {"$t0", [] { return tempvar(vt_integer); }, -16, -16, true},
        {"$t1", [] { return tempvar(vt_real); }, -24, -24, true},
        {"lab1", [] { return newlabel(); }, -24, 0, false},
    };
    // The entries are made here and not when the table is built, so each step starts from the
    // cursor left by the one before; reordering the rows changes the offsets.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        int i = s.make();
        EXPECT_EQ(at(i).name(), s.name);
        EXPECT_EQ(at(i).islocal, 1);
        EXPECT_EQ(minaddr, s.minaddr_after);
        if (s.has_storage) {
            EXPECT_EQ(at(i).offset, s.offset);
        }
    }
    EXPECT_EQ(-minaddr, 24);  // the frame size
    // Only lab0 is global; the five steps add local entries, which makes six in all.
    EXPECT_EQ(symtab.globalcount, 1);
    EXPECT_EQ(symtab.entrycount, 6);
}

// Globals go upward: v holds 19 integers, 76 bytes from 0, so x starts at 76 and k at 84.
// Temporaries of the main body follow from 88 with no gap.
TEST_F(alloc_test, MainBodyTemporariesFollowTheGlobals) {
    global = true;
    minaddr = 0;
    int v = declare("v", vt_integer, true, 1, 19);
    int x = declare("x", vt_real);
    int k = declare("k", vt_integer);
    EXPECT_EQ(at(v).offset, 0);
    EXPECT_EQ(at(x).offset, 76);  // not aligned
    EXPECT_EQ(at(k).offset, 84);
    EXPECT_EQ(minaddr, 88);  // the globals end at 88

    int t0 = tempvar(vt_integer);
    int t1 = tempvar(vt_real);
    int t2 = tempvar(vt_integer);
    EXPECT_EQ(at(t0).offset, 88);
    EXPECT_EQ(at(t1).offset, 92);  // a real at an address that is no multiple of 8
    EXPECT_EQ(at(t2).offset, 100);
    EXPECT_EQ(minaddr, 104);
    for (int t : {t0, t1, t2}) EXPECT_EQ(at(t).islocal, 0);
    EXPECT_EQ(symtab.globalcount, symtab.entrycount);
}

TEST_F(alloc_test, FieldsOfLabelsAndTemporaries) {
    for (bool in_global : {true, false}) {
        SCOPED_TRACE(in_global ? "global" : "local");
        symtab.resetlocal();
        global = in_global;
        // From 40 the integer takes 40 and the real 44, ending at 52; from -8 they take -12 and
        // -20. The label made first uses no storage in either scope.
        minaddr = in_global ? 40 : -8;
        int l = newlabel();
        int ti = tempvar(vt_integer);
        int tr = tempvar(vt_real);
        EXPECT_EQ(at(l).kind, ek_label);
        EXPECT_EQ(at(l).vartype, vt_integer);
        EXPECT_FALSE(at(l).isarray);
        EXPECT_EQ(at(l).reference, 0);
        for (int t : {ti, tr}) {
            EXPECT_EQ(at(t).kind, ek_variable);
            EXPECT_FALSE(at(t).isarray);
            EXPECT_EQ(at(t).reference, 0);
        }
        EXPECT_EQ(at(ti).vartype, vt_integer);
        EXPECT_EQ(at(tr).vartype, vt_real);
        for (int e : {l, ti, tr}) EXPECT_EQ(at(e).islocal, in_global ? 0 : 1);
        EXPECT_EQ(at(ti).offset, in_global ? 40 : -12);
        EXPECT_EQ(at(tr).offset, in_global ? 44 : -20);
        EXPECT_EQ(minaddr, in_global ? 52 : -20);
    }
}

TEST_F(alloc_test, NamesAreNeverUsedTwiceInOneCompilation) {
    global = true;
    EXPECT_EQ(at(newlabel()).name(), "lab0");
    global = false;  // first subprogram
    EXPECT_EQ(at(tempvar(vt_integer)).name(), "$t0");
    EXPECT_EQ(at(newlabel()).name(), "lab1");
    EXPECT_EQ(at(newlabel()).name(), "lab2");
    EXPECT_EQ(at(tempvar(vt_real)).name(), "$t1");
    symtab.resetlocal();
    // The four local entries are gone and lab0 stays, yet the name counters are not set back, so
    // the next temporary is $t2 and not $t0.
    EXPECT_EQ(symtab.entrycount, 1);
    EXPECT_EQ(at(tempvar(vt_real)).name(), "$t2");  // second subprogram
    EXPECT_EQ(at(newlabel()).name(), "lab3");
    symtab.resetlocal();
    global = true;  // main body
    EXPECT_EQ(at(tempvar(vt_integer)).name(), "$t3");
    EXPECT_EQ(at(newlabel()).name(), "lab4");
    EXPECT_EQ(labsuffix, 5);
    EXPECT_EQ(tempsuffix, 4);
    // What remains is global: lab0, $t3 and lab4.
    EXPECT_EQ(symtab.entrycount, 3);
}

TEST_F(alloc_test, StorageSizes) {
    const int int_min = std::numeric_limits<int>::min(), int_max = std::numeric_limits<int>::max();
    // The size is (high - low + 1) times 4 or 8, reduced to a signed 32-bit value. Bounds 3..1
    // count as -1 element and give -4; 4000000000 less 2^32 gives -294967296. Nothing is rejected
    // here, so the wrapped results are part of what is pinned down.
    const struct { bool isarray; int low, high; variable_type vt; int size; } cases[] = {
        {false, 0, 0, vt_integer, 4},
        {false, 0, 0, vt_real, 8},
        {false, 5, 1, vt_real, 8},  // bounds of a scalar do not count
        {true, 1, 10, vt_integer, 40},
        {true, 1, 10, vt_real, 80},
        {true, 0, 0, vt_integer, 4},
        {true, -5, 5, vt_real, 88},
        {true, 1, 0, vt_integer, 0},
        {true, 3, 1, vt_integer, -4},
        {true, 1, 1000000000, vt_integer, -294967296},   // 4000000000 wraps
        {true, 1, 300000000, vt_real, -1894967296},      // 2400000000 wraps
        {true, 0, 536870911, vt_real, 0},                // 2^32 wraps to 0
        {true, 0, 536870910, vt_real, -8},
        {true, 0, int_max, vt_integer, 0},               // 4 * 2^31
        {true, int_min, int_max, vt_real, 0},            // 8 * 2^32: high - low overflows
        {true, int_max, int_min, vt_integer, 8},         // 4 * (1 - 2^32 + 1)
        {true, -1, int_max, vt_integer, 4},              // 4 * (2^31 + 1)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.isarray ? "array [" : "scalar [") << c.low << ".." << c.high << "] of "
                                        << (c.vt == vt_real ? "real" : "integer"));
        EXPECT_EQ(storage_size(c.isarray, c.low, c.high, c.vt), c.size);
    }
}

// A local array's offset is its lowest address: three reals take the cursor from 0 to -24, and
// five integers take it on to -44.
TEST_F(alloc_test, ArraysTakeTheirWholeSizeFromTheCursor) {
    global = false;
    minaddr = 0;
    int a = declare("a", vt_real, true, 1, 3);
    EXPECT_EQ(at(a).offset, -24);
    int b = declare("b", vt_integer, true, 0, 4);
    EXPECT_EQ(at(b).offset, -44);
    EXPECT_EQ(minaddr, -44);

    symtab.resetlocal();
    global = true;
    minaddr = 100;
    // Bounds -2..2 are five reals, 40 bytes, so the array starts at 100 and the cursor ends at
    // 140.
    int c = declare("c", vt_real, true, -2, 2);
    EXPECT_EQ(at(c).offset, 100);
    EXPECT_EQ(minaddr, 140);
}

}  // namespace
