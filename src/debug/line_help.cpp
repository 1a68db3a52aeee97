#include "debug/line_help.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "debug/cells.h"
#include "isa/isa.h"

namespace debug {

namespace {

bool digits(std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// "BP+12", "BP-8".
bool frame_address(std::string_view s) {
    return s.size() > 3 && s.starts_with("BP") && (s[2] == '+' || s[2] == '-') && digits(s.substr(3));
}

// "5", "-3", "2.5", "1e+10": a number as the emitter writes one.
bool number_text(std::string_view s) {
    if (s.starts_with('-')) s.remove_prefix(1);
    const std::size_t e = s.find_first_of("eE");
    std::string_view mantissa = s.substr(0, e);
    if (mantissa.empty() || mantissa.find_first_not_of("0123456789.") != std::string_view::npos) return false;
    if (e == std::string_view::npos) return true;
    std::string_view exponent = s.substr(e + 1);
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) exponent.remove_prefix(1);
    return digits(exponent);
}

// The offset a text stands for, "+12" as 12; NaN for one that is no number.
double offset_of(std::string_view s) {
    const std::string t(s);
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    return !t.empty() && end == t.c_str() + t.size() ? v : std::numeric_limits<double>::quiet_NaN();
}

// The entry of scope `scope` whose storage holds `offset`, or null; none
// for an offset that is no whole number.
const stored_entry* cell_entry(const storage_index& map, std::string_view scope, double offset) {
    if (!(std::floor(offset) == offset) || std::fabs(offset) > 1e15) return nullptr;  // NaN fails too
    return map.holding(map.find(scope), static_cast<std::int64_t>(offset));
}

// The name of the cell at `offset` in scope `scope`: "s", "a[3]"; "" for none.
std::string cell_label(const storage_index& map, std::string_view scope, double offset) {
    const stored_entry* e = cell_entry(map, scope, offset);
    if (!e) return {};
    if (!e->isarray || e->holds_address) return e->name;
    const auto index = std::int64_t{e->low} + (static_cast<std::int64_t>(offset) - e->offset) / cell_bytes(*e);
    return e->name + "[" + std::to_string(index) + "]";
}

// Whose address a cell that holds one holds.
std::string held_address(const stored_entry& e) {
    switch (e.kind) {
    case cell_kind::parameter: return "that of the variable passed as " + e.name;
    case cell_kind::result: return "where the result of " + e.name + " goes";
    case cell_kind::temporary: return "that of an array element";
    case cell_kind::variable: return "an address";
    }
    return "an address";
}

struct operand_context {
    const storage_index& map;
    const std::string& scope;
    // "BP-4 (x)": a place with the name of its cell, when it has one.
    std::string named(const std::string& place, double offset, bool in_frame) const {
        const std::string n = cell_label(map, in_frame ? scope : std::string(), offset);
        return n.empty() ? place : place + " (" + n + ")";
    }
};

// One operand in words: a value read ("the integer at BP-4 (x)", "the
// number 5", "the address BP-8 ($t1)", or as a count a bare "16"), a
// place written ("BP-4 (x)", "the address stored at BP+8 (down)") or
// jumped to ("lab1").
std::string operand_words(const std::string& op, isa::role role, const std::string& type, const operand_context& at,
                          bool count) {
    const std::string_view v(op);
    if (v.starts_with('#') && frame_address(v.substr(1))) {
        const std::string place = op.substr(1);
        return "the address " + at.named(place, offset_of(v.substr(3)), true);
    }
    if (v.starts_with('#') && number_text(v.substr(1))) {
        const std::string n = op.substr(1);
        if (role.what == isa::use::address) return "the address " + at.named(n, offset_of(n), false);
        return count ? n : "the number " + n;
    }
    if (v.starts_with('#')) return op.substr(1);
    const bool indirect = v.starts_with('*');
    const std::string body = indirect ? op.substr(1) : op;
    const bool in_frame = frame_address(body);
    const double offset = offset_of(in_frame ? std::string_view(body).substr(2) : std::string_view(body));
    const std::string place = at.named(in_frame ? body : "address " + body, offset, in_frame);
    const std::string where = indirect ? "the address stored at " + place : place;
    if (role.what == isa::use::result) return where;
    // A cell that holds an address, read as it is: the address is what goes.
    if (!indirect)
        if (const stored_entry* held = cell_entry(at.map, in_frame ? at.scope : std::string(), offset);
            held && held->holds_address)
            return "the address held at " + place + ", " + held_address(*held) + ",";
    return "the " + type + " at " + where;
}

const isa::instruction* instruction_named(std::string_view name) {
    for (const isa::instruction& in : isa::instructions())
        if (in.mnemonic == name) return &in;
    return nullptr;
}

}  // namespace

std::string line_help(const code_line& c, const storage_index& map) {
    if (!c.label.empty()) return c.label + ": a label, the place a jump or call goes to; it runs nothing itself";
    const isa::instruction* in = c.op.empty() ? nullptr : instruction_named(c.op);
    if (!in) return {};
    const std::string suffix_type = c.suffix == 'r' ? "real" : "integer";
    const operand_context at{map, c.scope};
    std::string words;
    const std::string_view help = in->help;
    for (std::size_t i = 0; i < help.size(); ++i) {
        const bool slot = help[i] == '{' && i + 2 < help.size() && help[i + 2] == '}' &&
                          (help[i + 1] == 't' || (help[i + 1] >= '0' && help[i + 1] <= '2'));
        if (!slot) {
            words += help[i];
            continue;
        }
        const char k = help[i + 1];
        i += 2;
        if (k == 't') {
            words += suffix_type;
            continue;
        }
        const auto n = static_cast<std::size_t>(k - '0');
        if (n >= c.operands.size()) {
            words += '?';
            continue;
        }
        const isa::role role = in->roles[n];
        const std::string type = role.type == isa::datum::suffix ? suffix_type
                                 : role.type == isa::datum::real ? "real"
                                                                 : "integer";
        const bool count = help.substr(i + 1).starts_with(" bytes");
        words += operand_words(c.operands[n], role, type, at, count);
    }
    std::string name = c.op;
    if (c.suffix) name += std::string(".") + c.suffix;
    return name + ": " + words;
}

}  // namespace debug
