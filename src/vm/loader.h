// Turns the assembly text written by the compiler into the decoded program.
#pragma once

#include <string>
#include <string_view>

#include "vm/instr.h"
#include "vm/stop.h"

namespace vm {

// Parses the whole text at once; throws `stop`, with its line, on the first
// bad line.
program load_program(std::string_view text);

}  // namespace vm
