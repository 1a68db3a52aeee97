// What a run from source takes from the compile: the source line of each
// assembly line, the kind of each subprogram, the storage map and the noted
// lines.  For the tools that link the compiler and the machine both.
#pragma once

#include "main/compile.h"
#include "vm/run.h"

namespace vm {

// Takes the records out of `c`, which must have been compiled with its
// lines recorded (and its map, for names).
source_info source_info_of(compilation& c);

}  // namespace vm
