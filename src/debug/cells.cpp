/*
 * Turns addresses into the names of the cells they belong to. storage_index sorts each scope's
 * entries by starting offset, so one binary search finds the entry around an offset. call_frames
 * keeps a stack driven by the run's calls, enters and returns, and asks the index about each frame
 * from the innermost out, then about the main program. rename applies that to text describing
 * writes.
 */
#include "debug/cells.h"

#include <algorithm>

namespace debug {

const storage_scope* find_scope(const std::vector<storage_scope>& scopes, std::string_view name) {
    for (const storage_scope& s : scopes)
        if (s.name == name) return &s;
    return nullptr;
}

// For an integer array a with bounds 1 to 5 at base 100, address 108 gives 1 + 8 / 4, so "a[3]";
// 110 falls inside a cell and 120 is past the end, so both give an empty name.
std::string cell_name(const stored_entry& e, std::int64_t base, std::int64_t addr) {
    const std::int64_t size = e.real ? 8 : 4;
    const std::int64_t count = e.isarray ? std::int64_t{e.high} - e.low + 1 : 1;
    if (addr < base || addr >= base + size * count || (addr - base) % size != 0) return {};
    if (!e.isarray) return e.name;
    return e.name + "[" + std::to_string(e.low + (addr - base) / size) + "]";
}

storage_index::storage_index(const std::vector<storage_scope>& scopes) {
    // The number stored for a name is its position in extents_, so a repeated scope must be
    // skipped before anything is pushed or the two would drift apart.
    for (const storage_scope& s : scopes) {
        // The first of a name, as find_scope finds it.
        if (!by_name_.try_emplace(s.name, static_cast<int>(extents_.size())).second) continue;
        std::vector<extent> all;
        for (const stored_entry& e : s.entries) {
            all.push_back({e.offset, e.offset + cell_bytes(e) * cell_count(e), &e});
        }
        // An entry that starts where another does comes after it, as the
        // first of the map's order holds the offset.
        std::stable_sort(all.begin(), all.end(), [](const extent& a, const extent& b) { return a.from < b.from; });
        extents_.push_back(std::move(all));
    }
}

int storage_index::find(std::string_view name) const {
    auto at = by_name_.find(name);
    return at == by_name_.end() ? -1 : at->second;
}

const stored_entry* storage_index::holding(int scope, std::int64_t offset) const {
    if (scope < 0) return nullptr;
    const std::vector<extent>& all = extents_[static_cast<std::size_t>(scope)];
    // The last entry starting at or below `offset`; storage does not
    // overlap, so no earlier one can hold it.
    auto after = std::upper_bound(all.begin(), all.end(), offset, [](std::int64_t o, const extent& x) { return o < x.from; });
    if (after == all.begin()) return nullptr;
    const extent& x = *(after - 1);
    // Extents are half open: an entry from 0 to 4 holds offset 3 but not 4, and an offset in a gap
    // gives null.
    return offset < x.to ? x.entry : nullptr;
}

void call_frames::called(std::string_view callee) {
    frames_.push_back({index_.find(callee), 0, false});
}

void call_frames::entered(std::int64_t fp) {
    // Only the first enter after a call sets the frame pointer; one with no call pending, or a
    // second one, changes nothing.
    if (!frames_.empty() && !frames_.back().entered) frames_.back() = {frames_.back().scope, fp, true};
}

void call_frames::returned() {
    if (!frames_.empty()) frames_.pop_back();
}

std::string call_frames::name(std::int64_t addr) const {
    for (auto f = frames_.rbegin(); f != frames_.rend(); ++f) {
        // A frame whose enter has not run still has 0 as its pointer, which would make absolute
        // addresses look like offsets.
        if (f->scope < 0 || !f->entered) continue;
        // With frame pointer 1000, address 992 is looked up as offset -8. An address inside a cell
        // but not at its start gets no name here, and the search goes on outwards.
        if (const stored_entry* e = index_.holding(f->scope, addr - f->fp))
            if (std::string n = cell_name(*e, f->fp + e->offset, addr); !n.empty()) return n;
    }
    if (const stored_entry* e = index_.holding(main_, addr)) return cell_name(*e, e->offset, addr);
    return {};
}

std::string rename(const call_frames& frames, std::string_view wrote) {
    std::string out;
    std::size_t i = 0;
    while (i < wrote.size()) {
        // When the text up to the next "]=" is no number, or the address has no name, just the
        // bracket is copied and scanning resumes after it, so a later "[12]=" is still found.
        std::size_t close = wrote[i] == '[' ? wrote.find("]=", i) : std::string_view::npos;
        if (close != std::string_view::npos) {
            std::string_view digits = wrote.substr(i + 1, close - i - 1);
            bool number = !digits.empty() && digits.find_first_not_of("-0123456789") == std::string_view::npos;
            if (number) {
                std::string n = frames.name(std::stoll(std::string(digits)));
                if (!n.empty()) {
                    out += n;
                    i = close + 1;  // the '=' stays
                    continue;
                }
            }
        }
        out += wrote[i++];
    }
    return out;
}

}  // namespace debug
