// The search among the steps a window holds: by hand over a short run of
// made-up steps, at both edges of a window, and from every step of a
// recursive program against the session's searches, which run it again.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "debug/held_seek.h"
#include "debug/session.h"

namespace {

using debug::seek_mode;
using debug::seek_target;
using debug::step_kind;

constexpr auto none = std::nullopt;

// A run of ten steps: 0 the opening jump (line 10), 1 on line 11, 2 a call
// on line 12, 3 the callee's enter, 4 and 5 its line 4, 6 its return on
// line 5, 7 back on line 12 after the call, 8 and 9 on line 13.
const std::vector<int> sources{10, 11, 12, 3, 4, 4, 5, 12, 13, 13};
const std::vector<unsigned char> kinds{4, 0, 1, 2, 0, 0, 3, 0, 0, 0};

// Steps `first` to `end` of the run, with the calls active before the
// first (one from step 3 to step 6).
debug::held_steps held(std::size_t first, std::size_t end) {
    return {std::span(sources).subspan(first, end - first), std::span(kinds).subspan(first, end - first), first,
            first >= 3 && first <= 6 ? 1u : 0u, end == sources.size()};
}

seek_target at_lines(std::vector<int> lines) { return {seek_mode::enter_line, std::move(lines), 0, 0}; }
seek_target from_line(seek_mode mode, int line, std::size_t depth) { return {mode, {}, line, depth}; }

TEST(HeldSeek, ForwardOverTheWholeRun) {
    const debug::held_steps all = held(0, 10);
    // A breakpoint on line 12 hits at the call; step 7, back on it after
    // the return, is no hit.
    EXPECT_EQ(seek_held(all, 0, at_lines({12})), 2);
    EXPECT_EQ(seek_held(all, 3, at_lines({12})), -1);
    EXPECT_EQ(seek_held(all, 0, at_lines({13})), 8);
    EXPECT_EQ(seek_held(all, 9, at_lines({13})), -1);
    // Over the call on line 12: past the callee and the step back on line
    // 12, to line 13.
    EXPECT_EQ(seek_held(all, 3, from_line(seek_mode::over, 12, 0)), 8);
    // Into it: the callee's first line, past its enter.
    EXPECT_EQ(seek_held(all, 3, from_line(seek_mode::into, 12, 0)), 4);
    // Over line 4 in the callee: its return, on line 5.
    EXPECT_EQ(seek_held(all, 5, from_line(seek_mode::over, 4, 1)), 6);
    // Out of it: the step after its return.
    EXPECT_EQ(seek_held(all, 5, from_line(seek_mode::out, 4, 1)), 7);
    EXPECT_EQ(seek_held(all, 0, from_line(seek_mode::call, 0, 0)), 2);
    EXPECT_EQ(seek_held(all, 3, from_line(seek_mode::call, 0, 0)), -1);
    // From past the end: the run ended.
    EXPECT_EQ(seek_held(all, 10, at_lines({12})), -1);
}

TEST(HeldSeek, BackOverTheWholeRun) {
    const debug::held_steps all = held(0, 10);
    EXPECT_EQ(seek_held_back(all, 10, at_lines({12})), 2);
    EXPECT_EQ(seek_held_back(all, 2, at_lines({12})), -1);
    EXPECT_EQ(seek_held_back(all, 0, at_lines({12})), -1);
    EXPECT_EQ(seek_held_back(all, 10, at_lines({13})), 8);
    EXPECT_EQ(seek_held_back(all, 10, from_line(seek_mode::out, 0, 1)), 9);
    EXPECT_EQ(seek_held_back(all, 7, from_line(seek_mode::out, 0, 1)), 2);
    EXPECT_EQ(seek_held_back(all, 9, from_line(seek_mode::into, 13, 0)), 7);
    EXPECT_EQ(seek_held_back(all, 10, from_line(seek_mode::call, 0, 0)), 2);
    EXPECT_EQ(seek_held_back(all, 2, from_line(seek_mode::call, 0, 0)), -1);
}

TEST(HeldSeek, AWindowFromALaterStep) {
    const debug::held_steps later = held(4, 10);
    // Before the window, nothing; at its first step, a breakpoint's hit
    // needs the step before, which it does not hold.
    EXPECT_EQ(seek_held(later, 3, from_line(seek_mode::into, 12, 0)), none);
    EXPECT_EQ(seek_held(later, 4, at_lines({13})), none);
    EXPECT_EQ(seek_held(later, 5, at_lines({13})), 8);
    EXPECT_EQ(seek_held(later, 5, at_lines({4})), -1);
    // The depth before the window counts: over line 4 in the callee.
    EXPECT_EQ(seek_held(later, 4, from_line(seek_mode::over, 4, 1)), 6);
    EXPECT_EQ(seek_held(later, 4, from_line(seek_mode::out, 4, 1)), 7);
    // Back: the breakpoint's hit at step 2 is before the window; the step
    // after the return at 7 is none.
    EXPECT_EQ(seek_held_back(later, 10, at_lines({12})), none);
    EXPECT_EQ(seek_held_back(later, 10, from_line(seek_mode::out, 0, 1)), 9);
    EXPECT_EQ(seek_held_back(later, 9, from_line(seek_mode::into, 13, 0)), 7);
    // Step 4 decides a line step back but not a breakpoint's hit.
    EXPECT_EQ(seek_held_back(later, 6, from_line(seek_mode::into, 5, 1)), 5);
    EXPECT_EQ(seek_held_back(later, 5, from_line(seek_mode::into, 5, 1)), 4);
    EXPECT_EQ(seek_held_back(later, 6, at_lines({4})), none);
    EXPECT_EQ(seek_held_back(later, 4, from_line(seek_mode::into, 5, 1)), none);
    EXPECT_EQ(seek_held_back(later, 10, at_lines({13})), 8);
    // Past the window's end, nothing.
    EXPECT_EQ(seek_held_back(later, 11, at_lines({13})), none);
}

TEST(HeldSeek, AWindowThatEndsBeforeTheRun) {
    const debug::held_steps early = held(0, 6);
    EXPECT_EQ(seek_held(early, 0, at_lines({12})), 2);
    EXPECT_EQ(seek_held(early, 0, at_lines({13})), none);
    EXPECT_EQ(seek_held(early, 6, at_lines({13})), none);
    EXPECT_EQ(seek_held_back(early, 6, at_lines({12})), 2);
    EXPECT_EQ(seek_held_back(early, 6, at_lines({13})), -1);
    EXPECT_EQ(seek_held_back(early, 7, at_lines({13})), none);
}

// down(k) calls itself down to 0, called twice from the main program: each
// return lands back on the line of its call.
const char* const recursive =
    "program r(input, output);\n"
    "var n: integer;\n"
    "procedure down(k: integer);\n"
    "begin\n"
    "  write(k);\n"
    "  if k > 0 then\n"
    "    down(k - 1)\n"
    "  else begin end\n"
    "end;\n"
    "begin\n"
    "  read(n);\n"
    "  down(n);\n"
    "  down(1)\n"
    "end.\n";

struct columns {
    std::vector<int> source;
    std::vector<unsigned char> kind;
    debug::held_steps steps;
};

columns window_from(std::uint64_t from) {
    const debug::run_result r = debug::run_source(recursive, "3", 100000, debug::window{from, true});
    EXPECT_EQ(r.status, 0) << r.err;
    columns c;
    for (const debug::step& s : r.trace) {
        c.source.push_back(s.source);
        c.kind.push_back(static_cast<unsigned char>(s.kind));
    }
    c.steps = {c.source, c.kind, r.start, static_cast<std::size_t>(r.start_frame + 1), r.start + r.trace.size() >= r.steps};
    return c;
}

TEST(HeldSeek, EveryStepAsTheSessionSearches) {
    const columns full = window_from(0);
    const columns later = window_from(30);
    const std::uint64_t total = full.source.size();
    ASSERT_GT(total, 60u);
    int decided = 0;
    for (std::uint64_t p = 0; p <= total; ++p) {
        const int line = p > 0 ? full.source[p - 1] : 0;
        for (std::size_t depth = 0; depth < 4; ++depth) {
            for (const seek_target& t : {from_line(seek_mode::over, line, depth), from_line(seek_mode::into, line, depth),
                                         from_line(seek_mode::out, line, depth), from_line(seek_mode::call, 0, depth),
                                         at_lines({5, 7, 12})}) {
                const std::int64_t ahead = debug::seek_step(recursive, "3", 100000, p, t);
                const std::int64_t behind = debug::seek_back(recursive, "3", 100000, p, t);
                EXPECT_EQ(seek_held(full.steps, p, t), ahead) << p;
                EXPECT_EQ(seek_held_back(full.steps, p, t), behind) << p;
                if (const auto a = seek_held(later.steps, p, t)) {
                    EXPECT_EQ(*a, ahead) << p;
                    ++decided;
                }
                if (const auto b = seek_held_back(later.steps, p, t)) {
                    EXPECT_EQ(*b, behind) << p;
                    if (*b >= 0) {
                        EXPECT_GE(*b, 30);
                    }
                    ++decided;
                }
            }
        }
    }
    EXPECT_GT(decided, 500);
}

}  // namespace
