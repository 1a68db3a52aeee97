// The shared run path and the step observer, driven as another caller would:
// text in, streams out, structured steps.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "compiler/compile.h"
#include "vm/run.h"

namespace {

struct Seen {
    std::int32_t index;
    int line;
    std::string text, comment, wrote;
};

class Collect : public vm::step_observer {
public:
    void step(const vm::step_record& s) override {
        seen.push_back({s.index, s.instr.line, std::string(s.text), std::string(s.comment), std::string(s.wrote)});
    }
    std::vector<Seen> seen;
};

bool operator==(const Seen& a, const Seen& b) {
    return a.index == b.index && a.line == b.line && a.text == b.text && a.comment == b.comment &&
           a.wrote == b.wrote;
}

void PrintTo(const Seen& s, std::ostream* os) {
    *os << s.index << " line " << s.line << " '" << s.text << "' '" << s.comment << "' '" << s.wrote << "'";
}

const char* const branchy =
    "        jump.i  #lab0                   ;jump.i  lab0\n"
    "lab0:\n"
    "        mov.i   #7,0                    ;mov.i   7,x\n"
    "        jle.i   0,#5,#lab1              ;jle.i   x,5,lab1\n"
    "        write.i 0                       ;write.i x\n"
    "lab1:\n"
    "        div.i   0,#0,4                  ;div.i   x,0,$t0\n"
    "        exit                            ;exit    \n";

vm::run_settings small() {
    vm::run_settings s;
    s.config.memory = 1 << 16;
    s.config.stack = 1 << 12;
    return s;
}

TEST(RunPath, ObserverSeesEachStepAndTheOneThatFailed) {
    Collect c;
    vm::run_settings s = small();
    s.observer = &c;
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(vm::run_assembly(branchy, in, out, err, s), 3);
    EXPECT_EQ(out.str(), "7\n");
    EXPECT_EQ(err.str(), "Runtime error: division by zero at line 7\n  in the main program\n");
    std::vector<Seen> want = {
        {0, 1, "jump.i #lab0", "jump.i lab0", ""},
        {1, 3, "mov.i #7,0", "mov.i 7,x", "[0]=7"},
        {2, 4, "jle.i 0,#5,#lab1", "jle.i x,5,lab1", "not taken"},
        {3, 5, "write.i 0", "write.i x", "output 7"},
        {4, 7, "div.i 0,#0,4", "div.i x,0,$t0", ""},
    };
    EXPECT_EQ(c.seen, want);
}

// Past the observed steps the run goes on unwatched, from the same state,
// and ends as it would have; the step limit still counts every step.
TEST(RunPath, ObserverSeesOnlyTheFirstSteps) {
    const struct {
        std::uint64_t observed, max_steps;
        std::size_t seen;
        int status;
        const char* err;
    } cases[] = {
        {0, 100, 0, 3, "Runtime error: division by zero at line 7\n  in the main program\n"},
        {2, 100, 2, 3, "Runtime error: division by zero at line 7\n  in the main program\n"},
        {4, 100, 4, 3, "Runtime error: division by zero at line 7\n  in the main program\n"},
        {9, 100, 5, 3, "Runtime error: division by zero at line 7\n  in the main program\n"},
        {2, 4, 2, 3, "Runtime error: step limit of 4 steps exceeded at line 7\n  in the main program\n"},
        {4, 4, 4, 3, "Runtime error: step limit of 4 steps exceeded at line 7\n  in the main program\n"},
    };
    for (const auto& k : cases) {
        Collect c;
        vm::run_settings s = small();
        s.observer = &c;
        s.config.observed_steps = k.observed;
        s.config.max_steps = k.max_steps;
        std::istringstream in;
        std::ostringstream out, err;
        EXPECT_EQ(vm::run_assembly(branchy, in, out, err, s), k.status) << k.observed;
        EXPECT_EQ(out.str(), "7\n") << k.observed;
        EXPECT_EQ(err.str(), k.err) << k.observed;
        ASSERT_EQ(c.seen.size(), k.seen) << k.observed;
        for (std::size_t i = 0; i < k.seen; ++i) EXPECT_EQ(c.seen[i].index, static_cast<std::int32_t>(i));
    }
}

// A window of steps from the middle of a run: what the observer is told
// before its first step (where the unobserved steps left the machine), the
// steps of the window, and the count of all steps at the end.
class Window : public vm::step_observer {
public:
    void step(const vm::step_record& s) override { seen.push_back(s.index); }
    void resume(const vm::machine_state& m) override {
        ++resumed;
        state = m;
        calls.assign(m.calls.begin(), m.calls.end());
        auto word = [&](std::uint64_t a) {
            return static_cast<std::int32_t>(m.memory[a] | m.memory[a + 1] << 8 | m.memory[a + 2] << 16 |
                                             static_cast<std::uint32_t>(m.memory[a + 3]) << 24);
        };
        x = word(0);
        saved_bp = word(static_cast<std::uint64_t>(m.bp));
        ret = word(static_cast<std::uint64_t>(m.bp) + 4);
    }
    void finished(std::uint64_t steps) override { total = steps; }
    std::vector<std::int32_t> seen, calls;
    int resumed = 0;
    vm::machine_state state{};
    std::int32_t x = 0, saved_bp = 0, ret = 0;
    std::uint64_t total = 0;
};

// Steps, by instruction index: jump 0, mov 5, call 6, enter 1, mov 2,
// leave 3, return 4, write 7, exit 8: nine in all.
const char* const calling =
    "jump.i #lab0\np:\nenter.i #4\nmov.i #5,BP-4\nleave\nreturn\nlab0:\nmov.i #3,0\ncall.i #p\nwrite.i 0\nexit\n";

TEST(RunPath, ObserverSeesAWindowFromTheMiddle) {
    Window w;
    vm::run_settings s = small();
    s.observer = &w;
    s.config.observed_from = 4;
    s.config.observed_steps = 2;
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(vm::run_assembly(calling, in, out, err, s), 0);
    EXPECT_EQ(out.str(), "3\n");
    EXPECT_EQ(err.str(), "");
    // Four steps done, inside p: its frame made by enter below the return
    // index and the caller's BP, the top of memory.
    ASSERT_EQ(w.resumed, 1);
    EXPECT_EQ(w.state.steps, 4u);
    EXPECT_EQ(w.state.next, 2);
    EXPECT_EQ(w.state.bp, 65528);
    EXPECT_EQ(w.state.sp, 65524);
    EXPECT_EQ(w.calls, std::vector<std::int32_t>{6});
    EXPECT_EQ(w.x, 3);
    EXPECT_EQ(w.saved_bp, 65536);
    EXPECT_EQ(w.ret, 7);
    EXPECT_EQ(w.seen, (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(w.total, 9u);
}

TEST(RunPath, WindowPastTheEndOrCutByTheStepLimit) {
    {
        // The run ends before the window: nothing seen, the count still told.
        Window w;
        vm::run_settings s = small();
        s.observer = &w;
        s.config.observed_from = 9;
        std::istringstream in;
        std::ostringstream out, err;
        EXPECT_EQ(vm::run_assembly(calling, in, out, err, s), 0);
        EXPECT_EQ(out.str(), "3\n");
        EXPECT_EQ(w.resumed, 0);
        EXPECT_TRUE(w.seen.empty());
        EXPECT_EQ(w.total, 9u);
    }
    {
        // Five steps allowed: the window sees the fifth, then the limit
        // stops the sixth, leave on line 5.
        Window w;
        vm::run_settings s = small();
        s.observer = &w;
        s.config.observed_from = 4;
        s.config.observed_steps = 2;
        s.config.max_steps = 5;
        std::istringstream in;
        std::ostringstream out, err;
        EXPECT_EQ(vm::run_assembly(calling, in, out, err, s), 3);
        EXPECT_EQ(err.str(),
                  "Runtime error: step limit of 5 steps exceeded at line 5\n"
                  "  in p, called at line 9\n  in the main program\n");
        EXPECT_EQ(w.resumed, 1);
        EXPECT_EQ(w.seen, std::vector<std::int32_t>{2});
        EXPECT_EQ(w.total, 5u);
    }
    {
        // From the step limit on there is nothing to see.
        Window w;
        vm::run_settings s = small();
        s.observer = &w;
        s.config.observed_from = 5;
        s.config.max_steps = 5;
        std::istringstream in;
        std::ostringstream out, err;
        EXPECT_EQ(vm::run_assembly(calling, in, out, err, s), 3);
        EXPECT_EQ(w.resumed, 0);
        EXPECT_TRUE(w.seen.empty());
        EXPECT_EQ(w.total, 5u);
    }
}

TEST(RunPath, TraceAndObserverTogether) {
    Collect c;
    vm::run_settings s = small();
    s.observer = &c;
    s.trace = true;
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(vm::run_assembly("mov.i #2,0\nexit\n", in, out, err, s), 0);
    EXPECT_EQ(err.str(), "line 1: mov.i #2,0  | [0]=2\nline 2: exit\n");
    ASSERT_EQ(c.seen.size(), 2u);
    EXPECT_EQ(c.seen[0].wrote, "[0]=2");
    EXPECT_EQ(c.seen[1].comment, "");
}

// Endless recursion: 4096 bytes of stack hold 1024 return addresses, so the
// 1025th call fails.  Of the 1024 active calls the ten innermost and the ten
// outermost are named.
TEST(RunPath, LongCallChainIsCut) {
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(vm::run_assembly("jump.i #m\np:\ncall.i #p\nm:\ncall.i #p\nexit\n", in, out, err, small()), 3);
    std::string want = "Runtime error: stack overflow at line 3\n";
    for (int i = 0; i < 10; ++i) want += "  in p, called at line 3\n";
    want += "  ... 1004 more calls\n";
    for (int i = 0; i < 9; ++i) want += "  in p, called at line 3\n";
    want += "  in p, called at line 5\n  in the main program\n";
    EXPECT_EQ(err.str(), want);
}

// p counts n down, calling itself while n > 0, then divides by zero: the
// main program's call (line 10) and n - 1 calls of p by itself (line 7) are
// active.  Twenty calls are named in full; from 21 on, the middle is cut.
TEST(RunPath, CallChainIsCutAfterTwentyCalls) {
    auto run = [](int n) {
        const std::string text = "jump.i #m\np:\nsub.i 0,#1,0\njg.i 0,#0,#q\ndiv.i #1,#0,4\nq:\ncall.i #p\nm:\n"
                                 "mov.i #" + std::to_string(n) + ",0\ncall.i #p\nexit\n";
        std::istringstream in;
        std::ostringstream out, err;
        EXPECT_EQ(vm::run_assembly(text, in, out, err, small()), 3);
        return err.str();
    };
    const std::string error = "Runtime error: division by zero at line 5\n", by_itself = "  in p, called at line 7\n",
                      from_main = "  in p, called at line 10\n  in the main program\n";
    std::string twenty = error;
    for (int i = 0; i < 19; ++i) twenty += by_itself;
    EXPECT_EQ(run(20), twenty + from_main);

    std::string twenty_one = error;
    for (int i = 0; i < 10; ++i) twenty_one += by_itself;
    twenty_one += "  ... 1 more calls\n";
    for (int i = 0; i < 9; ++i) twenty_one += by_itself;
    EXPECT_EQ(run(21), twenty_one + from_main);
}

TEST(RunPath, LoadErrorIsReportedLikeARuntimeError) {
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(vm::run_assembly("exit\nfoo.i 0\n", in, out, err, small()), 3);
    EXPECT_EQ(err.str(), "Runtime error: unknown instruction foo.i at line 2\n");
    EXPECT_EQ(out.str(), "");
}

// Past the serial limit the active frames are numbered again.  With a limit
// of 4, q's frame is renumbered while its locals y (set before) and z (never
// set) wait: y still has its value after, z still has none; and each call of
// p, entered on either side of a renumbering, finds x set only when it set it.
TEST(RunPath, UnsetLocalsAcrossTheRenumberingOfFrames) {
    const std::string source =
        "program s(input, output);\n"
        "var i, r: integer;\n"
        "procedure p(k: integer);\n"
        "var x: integer;\n"
        "begin\n"
        "  if k = 1 then x := 7 else r := 0;\n"
        "  r := x\n"
        "end;\n"
        "procedure q(k: integer);\n"
        "var y, z: integer;\n"
        "begin\n"
        "  y := 5;\n"
        "  p(1); p(1); p(1); p(1); p(1); p(1);\n"
        "  write(r, y);\n"
        "  if k = 0 then r := z else r := 0\n"
        "end;\n"
        "begin\n"
        "  q(1);\n"
        "  i := 0;\n"
        "  while i < 9 do begin p(1); i := i + 1 end;\n"
        "  write(r);\n"
        "  if i = 9 then q(0) else i := 0;\n"
        "  p(0)\n"
        "end.\n";
    compilation c = compile_memory(source, {.record_lines = true, .record_map = true, .keep_listing = false});
    ASSERT_EQ(c.status, 0);
    const std::string z_unset = "Runtime error: local variable z of procedure q is used before it has a value at line 15";
    const std::string x_unset = "Runtime error: local variable x of procedure p is used before it has a value at line 7";
    struct row {
        std::uint32_t limit;
        std::string out, err;
    };
    for (const row& r : std::vector<row>{{4, "7\n5\n7\n7\n5\n", z_unset}, {0x7ffffffeu, "7\n5\n7\n7\n5\n", z_unset}}) {
        SCOPED_TRACE(r.limit);
        vm::run_settings settings = small();
        settings.config.serial_limit = r.limit;
        std::istringstream in;
        std::ostringstream out, err;
        EXPECT_EQ(vm::run_compiled(c.assembly, c.debug, in, out, err, settings), 3);
        EXPECT_EQ(out.str(), r.out);
        EXPECT_EQ(err.str().substr(0, r.err.size()), r.err) << err.str();
    }
    // Without q(0), the last call of p reads x unset after many renumberings.
    std::string last = source;
    last.replace(last.find("if i = 9 then q(0) else i := 0"), 30, "i := 0");
    c = compile_memory(last, {.record_lines = true, .record_map = true, .keep_listing = false});
    ASSERT_EQ(c.status, 0);
    vm::run_settings settings = small();
    settings.config.serial_limit = 4;
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(vm::run_compiled(c.assembly, c.debug, in, out, err, settings), 3);
    EXPECT_EQ(out.str(), "7\n5\n7\n");
    EXPECT_EQ(err.str().substr(0, x_unset.size()), x_unset) << err.str();
}

}  // namespace
