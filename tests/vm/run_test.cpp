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

class Collect : public vm::StepObserver {
public:
    void step(const vm::Step& s) override {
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

vm::RunSettings small() {
    vm::RunSettings s;
    s.config.memory = 1 << 16;
    s.config.stack = 1 << 12;
    return s;
}

TEST(RunPath, ObserverSeesEachStepAndTheOneThatFailed) {
    Collect c;
    vm::RunSettings s = small();
    s.observer = &c;
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(vm::run_assembly(branchy, in, out, err, s), 3);
    EXPECT_EQ(out.str(), "7\n");
    EXPECT_EQ(err.str(), "Runtime error: division by zero at line 7\n");
    std::vector<Seen> want = {
        {0, 1, "jump.i #lab0", "jump.i lab0", ""},
        {1, 3, "mov.i #7,0", "mov.i 7,x", "[0]=7"},
        {2, 4, "jle.i 0,#5,#lab1", "jle.i x,5,lab1", "not taken"},
        {3, 5, "write.i 0", "write.i x", "output 7"},
        {4, 7, "div.i 0,#0,4", "div.i x,0,$t0", ""},
    };
    EXPECT_EQ(c.seen, want);
}

TEST(RunPath, TraceAndObserverTogether) {
    Collect c;
    vm::RunSettings s = small();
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

TEST(RunPath, LoadErrorIsReportedLikeARuntimeError) {
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(vm::run_assembly("exit\nfoo.i 0\n", in, out, err, small()), 3);
    EXPECT_EQ(err.str(), "Runtime error: unknown instruction foo.i at line 2\n");
    EXPECT_EQ(out.str(), "");
}

}  // namespace
