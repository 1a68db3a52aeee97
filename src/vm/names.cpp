/*
 * Turns memory addresses in a trace into the names of the cells stored there. step() mirrors the
 * run's call stack in frames_, so it must be given the steps in order from the start; name() and
 * rename() answer for the frames as the latest step left them.
 */
#include "vm/names.h"

#include "vm/instr.h"
#include "vm/step.h"

namespace vm {

std::string cell_name(const named_cell& c, std::int64_t base, std::int64_t addr) {
    const std::int64_t size = c.real ? 8 : 4;
    const std::int64_t count = c.isarray ? std::int64_t{c.high} - c.low + 1 : 1;
    // The address must be the start of an element inside the storage. With base 100, bounds 1 to 5
    // and 4-byte cells, 108 gives a[3], while 110 (inside an element) and 120 (past the end) give
    // an empty name.
    if (addr < base || addr >= base + size * count || (addr - base) % size != 0) return {};
    if (!c.isarray) return c.name;
    return c.name + "[" + std::to_string(c.low + (addr - base) / size) + "]";
}

const named_scope* find_scope(const program& prog, const std::string& name) {
    for (const named_scope& s : prog.scopes)
        if (s.name == name) return &s;
    return nullptr;
}

void cell_names::step(const step_record& s) {
    switch (s.instr.op) {
    case opcode::call: {
        auto callee = prog_.callee.find(s.index);
        // A callee without a known scope still gets a frame, so that its ret pops this one and not
        // its caller's.
        frames_.push_back({callee == prog_.callee.end() ? nullptr : find_scope(prog_, callee->second), 0, false});
        break;
    }
    case opcode::enter:
        if (!frames_.empty() && !frames_.back().entered) frames_.back() = {frames_.back().scope, s.bp, true};
        break;
    case opcode::ret:
        if (!frames_.empty()) frames_.pop_back();
        break;
    default: break;
    }
}

std::string cell_names::name(std::int64_t addr) const {
    for (auto f = frames_.rbegin(); f != frames_.rend(); ++f) {
        // Until enter has run, fp is still 0 and would match the wrong addresses.
        if (!f->scope || !f->entered) continue;
        for (const named_cell& c : f->scope->cells)
            if (std::string n = cell_name(c, f->fp + c.offset, addr); !n.empty()) return n;
    }
    if (const named_scope* main = find_scope(prog_, ""))
        for (const named_cell& c : main->cells)
            if (std::string n = cell_name(c, c.offset, addr); !n.empty()) return n;
    return {};
}

std::string cell_names::rename(std::string_view wrote) const {
    std::string out;
    std::size_t i = 0;
    while (i < wrote.size()) {
        std::size_t close = wrote[i] == '[' ? wrote.find("]=", i) : std::string_view::npos;
        if (close != std::string_view::npos) {
            std::string_view digits = wrote.substr(i + 1, close - i - 1);
            bool number = !digits.empty() && digits.find_first_not_of("-0123456789") == std::string_view::npos;
            if (number) {
                std::string n = name(std::stoll(std::string(digits)));
                if (!n.empty()) {
                    out += n;
                    i = close + 1;  // the '=' stays
                    continue;
                }
            }
        }
        // Copies one character only, so that a later '[' still gets its turn.
        out += wrote[i++];
    }
    return out;
}

}  // namespace vm
