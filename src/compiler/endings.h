// The three ways a compile ends, whatever its source: status 0 and no
// report; status 1 and one "Error:" line naming a line of the source (or the
// one after its last newline); status 2 and the scanner's message.  The fuzz
// target, the kept fuzz inputs and the property test hold every compile to
// this one rule.
#pragma once

#include <string>
#include <string_view>

#include "compiler/compile.h"

// Empty when `c`, the compile of `source` into buffers that took every
// write, ended in one of the three ways; otherwise what is wrong with it.
std::string unexpected_ending(const compilation& c, std::string_view source);
