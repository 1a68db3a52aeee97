#include "debug/held_seek.h"

#include <stdexcept>

namespace debug {

namespace {

// Watches the steps held from the first, up to the one that decides the
// search or their end; true when one decided it.
bool watch_held(const held_steps& h, step_search& search) {
    if (h.kind.size() != h.source.size()) throw std::logic_error("held steps: a kind for each source line");
    search.start(h.depth);
    for (std::size_t j = 0; j < h.source.size(); ++j) {
        if (search.watch(h.first + j, line_step{h.source[j], static_cast<step_kind>(h.kind[j])})) return true;
    }
    return false;
}

// A breakpoint's hit at the first step held needs the step before it,
// which a window from a later step does not hold.
std::uint64_t first_decided(const held_steps& h, const seek_target& target) {
    return target.mode == seek_mode::enter_line && h.first > 0 ? h.first + 1 : h.first;
}

}  // namespace

std::optional<std::int64_t> seek_held(const held_steps& h, std::uint64_t from, const seek_target& target) {
    if (from < first_decided(h, target)) return std::nullopt;
    step_search search = step_search::ahead(target, from);
    if (watch_held(h, search)) return search.found();
    return h.last ? std::optional<std::int64_t>(-1) : std::nullopt;
}

std::optional<std::int64_t> seek_held_back(const held_steps& h, std::uint64_t before, const seek_target& target) {
    if (before > h.first + h.source.size()) return std::nullopt;
    step_search search = step_search::back(target, before, first_decided(h, target));
    watch_held(h, search);
    if (search.found() >= 0 || h.first == 0) return search.found();
    return std::nullopt;
}

}  // namespace debug
