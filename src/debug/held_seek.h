// A search among the steps a window of a run holds, by the rules a
// session's searches follow past them: the page's line steps and
// breakpoints, decided without running the program again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "debug/stepping.h"

namespace debug {

// The steps held: from step `first` on, each one's source line and kind
// (a step_kind as its number, as the page's columns hold it); `depth` calls
// active before the first; `last` when the run ends with them.
struct held_steps {
    std::span<const int> source;
    std::span<const unsigned char> kind;
    std::uint64_t first = 0;
    std::size_t depth = 0;
    bool last = false;
};

// The first step from step `from` on that `target` looks for, as
// debug::seek_step finds it: its index, -1 when the run ends first, none
// when the steps held do not decide it.
std::optional<std::int64_t> seek_held(const held_steps& h, std::uint64_t from, const seek_target& target);

// The last step before step `before` that `target` looks for, as
// debug::seek_back finds it: its index, -1 for none, none when the steps
// held do not decide it.
std::optional<std::int64_t> seek_held_back(const held_steps& h, std::uint64_t before, const seek_target& target);

}  // namespace debug
