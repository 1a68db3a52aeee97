// What one assembly line does, in a sentence for a student: the instruction
// table's description (isa/isa.h) with the line's operands in words and its
// cells named from the storage map, "div.i: divides the integer at BP+16
// (s) by the integer at BP+12 (c) and stores the quotient at BP-4 ($t0)".
#pragma once

#include <string>
#include <vector>

#include "debug/cells.h"
#include "debug/code_lines.h"

namespace debug {

// The sentence for `c`, its cells named from `map`; empty for a line that
// is neither a label nor an instruction of the table.
std::string line_help(const code_line& c, const storage_index& map);

}  // namespace debug
