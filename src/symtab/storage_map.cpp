/*
 * Copies the variable entries of one region of the symbol table into a storage_scope and appends
 * that to the vector behind maprecord. The pointer is not tested here, so it must be set before
 * the call.
 */
#include "symtab/storage_map.h"

#include "symtab/symtab.h"

std::vector<storage_scope>* maprecord = nullptr;

void record_scope(symtable& table, int sub) {
    storage_scope scope;
    int first = 0;
    if (sub >= 0) {
        scope.name = table[static_cast<unsigned>(sub)].name();
        scope.function = table[static_cast<unsigned>(sub)].kind == ek_function;
        // Locals follow the globals: with globalcount 12 and entrycount 15, entries 12 to 14 are
        // visited.
        first = table.globalcount;
    }
    for (int i = first; i < table.entrycount; ++i) {
        const entry& e = table[static_cast<unsigned>(i)];
        if (e.kind != ek_variable) continue;
        stored_entry s;
        s.name = e.name();
        // The first match wins, so a temporary held by reference is still a temporary.
        if (s.name.front() == '$') s.kind = debug::cell_kind::temporary;
        else if (sub >= 0 && scope.function && s.name == scope.name) s.kind = debug::cell_kind::result;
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
    maprecord->push_back(std::move(scope));
}
