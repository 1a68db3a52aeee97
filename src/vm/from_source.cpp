/*
 * Builds the run's source records, emptying parts of the compilation as it goes: the lines and
 * each note's array name are moved out, while subprogram kinds and storage cells are read from it.
 */
#include "vm/from_source.h"

namespace vm {

source_info source_info_of(compilation& c) {
    source_info info;
    info.lines = std::move(c.lines);
    for (const subprogram& sub : c.subprograms) info.kinds[sub.name] = sub.function ? "function" : "procedure";
    for (const storage_scope& scope : c.map) {
        named_scope named{scope.name, {}};
        for (const stored_entry& e : scope.entries)
            named.cells.push_back({e.name, e.real, e.isarray, e.low, e.high, e.offset});
        info.scopes.push_back(std::move(named));
    }
    for (line_note& n : c.notes) info.notes.push_back({n.line, n.negation, std::move(n.array), n.low, n.high});
    return info;
}

}  // namespace vm
