/*
 * Turns the addresses in a step's written text into the program's own names for them. A call
 * pushes a frame, the enter after it supplies the frame pointer, and a return pops it, so these
 * must be reported in run order. Lookups then search the stack from its innermost frame outwards,
 * and the main program's entries last.
 */
#include "debug/cells.h"

namespace debug {

const storage_scope* find_scope(const std::vector<storage_scope>& scopes, std::string_view name) {
    for (const storage_scope& s : scopes)
        if (s.name == name) return &s;
    return nullptr;
}

std::string cell_name(const stored_entry& e, std::int64_t base, std::int64_t addr) {
    const std::int64_t size = e.real ? 8 : 4;
    // Widened before the subtraction, so extreme bounds cannot overflow int.
    const std::int64_t count = e.isarray ? std::int64_t{e.high} - e.low + 1 : 1;
    // With real cells from index 2 to 4 at base 100, address 108 is index 2 + 8 / 8 = 3, while 104
    // starts no cell and gets the empty name.
    if (addr < base || addr >= base + size * count || (addr - base) % size != 0) return {};
    if (!e.isarray) return e.name;
    return e.name + "[" + std::to_string(e.low + (addr - base) / size) + "]";
}

void call_frames::called(std::string_view callee) {
    frames_.push_back({find_scope(scopes_, callee), 0, false});
}

void call_frames::entered(std::int64_t fp) {
    if (!frames_.empty() && !frames_.back().entered) frames_.back() = {frames_.back().scope, fp, true};
}

void call_frames::returned() {
    if (!frames_.empty()) frames_.pop_back();
}

std::string call_frames::name(std::int64_t addr) const {
    for (auto f = frames_.rbegin(); f != frames_.rend(); ++f) {
        if (!f->scope || !f->entered) continue;
        for (const stored_entry& e : f->scope->entries)
            if (std::string n = cell_name(e, f->fp + e.offset, addr); !n.empty()) return n;
    }
    if (const storage_scope* main = find_scope(scopes_, ""))
        for (const stored_entry& e : main->entries)
            if (std::string n = cell_name(e, e.offset, addr); !n.empty()) return n;
    return {};
}

std::string rename(const call_frames& frames, std::string_view wrote) {
    std::string out;
    std::size_t i = 0;
    while (i < wrote.size()) {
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
        // An address without a name comes through unchanged: its '[' is copied alone and the scan
        // goes on after it.
        out += wrote[i++];
    }
    return out;
}

}  // namespace debug
