#include "codegen/alloc.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "symtab/scope.h"
#include "errors/errors.h"
#include "codegen/guards.h"

int labsuffix = 0;
int tempsuffix = 0;
int minaddr = 0;
int lastminaddr = 0;

void reset_allocation() { labsuffix = tempsuffix = minaddr = lastminaddr = 0; }

int checked_cursor(long long v) {
    if (v > 2147483647LL || v < -2147483647LL) throw error(msg::storage_too_large);
    return static_cast<int>(v);
}

namespace {
constexpr std::string_view label_prefix = "lab";

// "prefix" followed by the number n, built without a temporary string.
std::string_view numbered(char (&buf)[24], const char* prefix, int n) {
    std::size_t len = std::strlen(prefix);
    std::memcpy(buf, prefix, len);
    char* end = std::to_chars(buf + len, buf + sizeof buf, n).ptr;
    return {buf, static_cast<std::size_t>(end - buf)};
}
}  // namespace

int newlabel() {
    // Kept apart, always a new entry: a source name spelt like the label
    // keeps its meaning.  Otherwise declared as a name is, so a variable of
    // that spelling in the scope becomes the label.
    char buf[24];
    std::string_view name = numbered(buf, label_prefix.data(), labsuffix++);
    int index = guard.keep_labels_apart ? symtab.add_generated(name, global) : symtab.add_id(name, global, true);
    entry& e = symtab[index];
    e.isarray = false;
    e.reference = 0;
    e.kind = ek_label;
    e.vartype = vt_integer;
    return index;
}

int tempvar(variable_type vt) {
    // "$" never starts a source name and the number never repeats, so the
    // name cannot already stand in the table.
    char buf[24];
    int index = symtab.add_generated(numbered(buf, "$t", tempsuffix++), global);
    entry& e = symtab[index];
    e.isarray = false;
    e.reference = 0;
    e.vartype = vt;
    calcoffset(index);
    return index;
}

bool is_label_name(std::string_view name) {
    return name.size() > label_prefix.size() && name.starts_with(label_prefix) &&
           name.find_first_not_of("0123456789", label_prefix.size()) == std::string_view::npos;
}

bool is_temporary(int index) {
    std::string_view name = symtab[index].name();
    return !name.empty() && name.front() == '$';
}

void start_globals() { minaddr = 0; }
void save_global_cursor() { lastminaddr = minaddr; }
void restore_global_cursor() { minaddr = lastminaddr; }
void start_parameters() { minaddr = 8; }
void start_locals() { minaddr = 0; }
int frame_size() { return wrap32(-static_cast<long long>(minaddr)); }

void give_parameter_slot(int index) {
    symtab[index].offset = minaddr;
    minaddr = checked_cursor(static_cast<long long>(minaddr) + 4);
}

int storage_size(bool isarray, int low, int high, variable_type vt) {
    int element = vt == vt_integer ? 4 : 8;
    if (!isarray) return element;
    return wrap32(static_cast<long long>(element) * (static_cast<long long>(high) - low + 1));
}

void calcoffset(int index) {
    entry& e = symtab[index];
    int size = storage_size(e.isarray, e.low, e.high, e.vartype);
    if (e.islocal == 0) {
        e.offset = minaddr;
        minaddr = checked_cursor(static_cast<long long>(minaddr) + size);
    } else {
        minaddr = checked_cursor(static_cast<long long>(minaddr) - size);
        e.offset = minaddr;
    }
}
