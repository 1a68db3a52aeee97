/*
 * Decides whether a search stops at a step, from the depth and line left by the steps before it. A
 * step therefore goes to wanted first and to pass afterwards.
 */
#include "debug/stepping.h"

namespace debug {

bool line_seeker::wanted(const line_step& s) const {
    if (s.source == 0 || s.kind == step_kind::enter) return false;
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

void line_seeker::pass(const line_step& s) {
    before_ = s.source;
    after_return_ = s.kind == step_kind::ret;
    // The depth is unsigned, so a return at depth 0 must leave it there rather than wrap it.
    if (s.kind == step_kind::call) ++depth_;
    else if (s.kind == step_kind::ret && depth_ > 0) --depth_;
}

}  // namespace debug
