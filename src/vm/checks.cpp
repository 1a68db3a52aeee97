/*
 * Rewrites noted "sub.i" instructions in place and fills side tables, parallel to the code, that
 * the checked loop reads by instruction index.
 */
#include "vm/checks.h"

#include <algorithm>

namespace vm {

void prepare_checks(program& prog, const std::vector<debug::line_note>& notes) {
    const std::size_t n = prog.code.size();
    prog.indexes.assign(n, -1);
    prog.function_calls.assign(n, 0);
    for (const debug::line_note& note : notes) {
        // Instructions are in the order of their lines; the sentinel has none.
        auto last = prog.code.end() - 1;
        auto at = std::lower_bound(prog.code.begin(), last, note.line,
                                   [](const instruction& in, int line) { return in.line < line; });
        // Only the first instruction of the line is looked at. A second note for the same line
        // finds the opcode already changed and is passed over.
        if (at == last || at->line != note.line || at->op != opcode::sub_i) continue;
        if (note.negation) {
            at->op = opcode::negate_i;
        } else {
            at->op = opcode::index_i;
            // Taken before the push, so it is the new entry's own position: 0 for the first array.
            prog.indexes[static_cast<std::size_t>(at - prog.code.begin())] = static_cast<std::int32_t>(prog.arrays.size());
            prog.arrays.push_back({note.array, note.low, note.high});
        }
    }
    for (const auto& [index, name] : prog.callee) {
        auto kind = prog.kind.find(name);
        if (kind != prog.kind.end() && kind->second == debug::subprogram_kind::function)
            prog.function_calls[static_cast<std::size_t>(index)] = 1;
    }
    prog.checked = true;
}

}  // namespace vm
