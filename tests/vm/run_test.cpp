// The shared run path and the step observer, driven as another caller would:
// text in, streams out, structured steps.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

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

TEST(RunPath, LoadErrorIsReportedLikeARuntimeError) {
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(vm::run_assembly("exit\nfoo.i 0\n", in, out, err, small()), 3);
    EXPECT_EQ(err.str(), "Runtime error: unknown instruction foo.i at line 2\n");
    EXPECT_EQ(out.str(), "");
}

}  // namespace
