// Checked runs of a program compiled from source: what the compiler tells
// of its lines, and how a loaded program is made ready for the checks.
// The machine itself (machine.cpp) makes the checks: an index outside its
// array's bounds, a local or a function result used before it has a value,
// an integer result outside 32 bits, a real result that is not finite.
#pragma once

#include <string>
#include <vector>

#include "vm/instr.h"

namespace vm {

// An instruction line the compiler noted: the one that takes an array's low
// bound off an index (the array's name and bounds), or the one that negates.
struct source_note {
    int line = 0;  // in the assembly, from 1
    bool negation = false;
    std::string array;
    int low = 0;
    int high = 0;
};

// Each noted "sub.i" becomes index_i or negate_i, and each call of a
// subprogram `prog.kind` calls a function is marked; a note that does not
// name a "sub.i" is passed over.
void prepare_checks(program& prog, const std::vector<source_note>& notes);

}  // namespace vm
