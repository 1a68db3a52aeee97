// Where a search through a run stops, as the playground steps: line steps
// over, into and out, a breakpoint's next hit, run to a line, the last call
// made at a depth.  The rules see each step only as its source line and
// whether it calls, enters or returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace debug {

// `opening` is the program's first instruction, the jump to the main
// program: charged to the heading, though what the program does starts
// after it.
enum class step_kind { other, call, enter, ret, opening };

// One executed instruction: its source line (0 for none) and kind.
struct line_step {
    int source = 0;
    step_kind kind = step_kind::other;
};

// Whether a line step may stop at `s` at all.
inline bool may_stop(const line_step& s) {
    return s.source != 0 && s.kind != step_kind::enter && s.kind != step_kind::opening;
}

// What a search looks for.  A step it may stop at is on a source line and
// is neither an enter (which is charged to the subprogram's last line) nor
// the opening jump, which counts as on no line at all; `depth`
// counts the active calls before a step.
//  - enter_line: a step on one of `lines` after a step on another line that
//    was not a return (a breakpoint's hit);
//  - over: at `depth` or less, on a line other than `line` or shallower;
//  - into: on a line other than `line` or at another depth;
//  - out: shallower than `depth`;
//  - call: a call instruction made at `depth`.
enum class seek_mode { enter_line, over, into, out, call };
struct seek_target {
    seek_mode mode = seek_mode::enter_line;
    std::vector<int> lines;
    int line = 0;
    std::size_t depth = 0;
};

// Follows a run step by step from a step whose depth it is told, and says
// of each step whether the search stops there.
class line_seeker {
public:
    line_seeker(const seek_target& target, std::size_t depth)
        : target_(target), lines_(target.lines.begin(), target.lines.end()), depth_(depth) {}
    // Whether the search stops at `s`, the step after the last one passed.
    // Both are asked at every step a search watches, so they are inline.
    bool wanted(const line_step& s) const {
        if (!may_stop(s)) return false;
        const std::size_t d = target_.depth;
        switch (target_.mode) {
        case seek_mode::enter_line: return s.source != before_ && !after_return_ && lines_.count(s.source) != 0;
        case seek_mode::over: return depth_ <= d && (s.source != target_.line || depth_ < d);
        case seek_mode::into: return s.source != target_.line || depth_ != d;
        case seek_mode::out: return depth_ < d;
        case seek_mode::call: return s.kind == step_kind::call && depth_ == d;
        }
        return false;
    }
    // Moves past `s`.
    void pass(const line_step& s) {
        before_ = s.kind == step_kind::opening ? 0 : s.source;
        after_return_ = s.kind == step_kind::ret;
        if (s.kind == step_kind::call) ++depth_;
        else if (s.kind == step_kind::ret && depth_ > 0) --depth_;
    }
    std::size_t depth() const { return depth_; }

private:
    const seek_target& target_;
    std::set<int> lines_;
    std::size_t depth_;       // active calls before the next step
    int before_ = -1;         // the source line of the step before; none yet
    bool after_return_ = false;
};

// A search over the steps of a run in order, as a session's searches and
// the page's among the steps it holds both make it: every step watched is
// passed, and from step `from` on each is asked.  Forward, the first step
// wanted decides it; back, the last one wanted before step `until`.
class step_search {
public:
    static step_search ahead(const seek_target& target, std::uint64_t from) { return {target, from, false, 0}; }
    static step_search back(const seek_target& target, std::uint64_t until, std::uint64_t from = 0) {
        return {target, from, true, until};
    }
    // Begins at the first step watched, with `depth` calls active before it.
    void start(std::size_t depth) { rule_.emplace(target_, depth); }
    bool started() const { return rule_.has_value(); }
    // Watches step `at`, the one after the last watched; true when that
    // decides the search.
    bool watch(std::uint64_t at, const line_step& s) {
        if (back_ && at >= until_) return true;
        if (at >= from_ && rule_->wanted(s)) {
            found_ = static_cast<std::int64_t>(at);
            if (!back_) return true;
        }
        rule_->pass(s);
        return false;
    }
    // The step found, -1 for none.
    std::int64_t found() const { return found_; }

private:
    step_search(const seek_target& target, std::uint64_t from, bool back, std::uint64_t until)
        : target_(target), from_(from), until_(until), back_(back) {}
    const seek_target& target_;
    std::uint64_t from_;
    std::uint64_t until_;
    bool back_;
    std::int64_t found_ = -1;
    std::optional<line_seeker> rule_;
};

}  // namespace debug
