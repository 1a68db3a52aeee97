// Checked runs of a program compiled from source: what the compiler tells
// of its lines, and how a loaded program is made ready for the checks.
// The machine itself (machine.cpp) makes the checks: an index outside its
// array's bounds, a local or a function result used before it has a value,
// an integer result outside 32 bits, a real result that is not finite.
#pragma once

#include <vector>

#include "debug/info.h"
#include "vm/instr.h"

namespace vm {

// Each "sub.i" the compiler noted (debug::line_note) becomes index_i or negate_i, and each call of a
// subprogram `prog.kind` calls a function is marked; a note that does not
// name a "sub.i" is passed over.
void prepare_checks(program& prog, const std::vector<debug::line_note>& notes);

}  // namespace vm
