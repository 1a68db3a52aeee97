/*
 * While a file-wide switch is on, record_scope turns one scope's variable entries into plain
 * records and appends them to a shared list, which take_storage_map hands over as it turns the
 * switch off.
 */
#include "symtab/storage_map.h"

#include <utility>

#include "symtab/symtab.h"

namespace {

bool recording = false;
std::vector<storage_scope> scopes;

}  // namespace

void start_storage_map() { recording = true; }

std::vector<storage_scope> take_storage_map() {
    recording = false;
    // The exchange leaves the list empty for the next recording.
    return std::exchange(scopes, {});
}

void reset_storage_map() {
    recording = false;
    scopes.clear();
}

void record_scope(symtable& table, int sub) {
    if (!recording) return;
    storage_scope scope;
    int first = 0;
    if (sub >= 0) {
        scope.name = table[static_cast<unsigned>(sub)].name();
        if (table[static_cast<unsigned>(sub)].kind == ek_function) scope.kind = debug::subprogram_kind::function;
        // Skips the globals: with globalcount 10 and entrycount 14, entries 10 to 13 are visited.
        first = table.globalcount;
    }
    for (int i = first; i < table.entrycount; ++i) {
        const entry& e = table[static_cast<unsigned>(i)];
        if (e.kind != ek_variable) continue;
        stored_entry s;
        s.name = e.name();
        // The first match wins, so an entry named like its function is the result even when
        // reference is 1; front() needs a non-empty name.
        if (s.name.front() == '$') s.kind = debug::cell_kind::temporary;
        else if (scope.kind == debug::subprogram_kind::function && s.name == scope.name) s.kind = debug::cell_kind::result;
        else if (e.reference == 1) s.kind = debug::cell_kind::parameter;
        else s.kind = debug::cell_kind::variable;
        s.real = e.vartype == vt_real;
        s.isarray = e.isarray;
        s.low = e.low;
        s.high = e.high;
        s.offset = e.offset;
        s.holds_address = e.reference == 1;
        scope.entries.push_back(std::move(s));
    }
    scopes.push_back(std::move(scope));
}
