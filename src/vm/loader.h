// Turns the assembly text written by the compiler into the decoded program.
#pragma once

#include <string>
#include <string_view>

#include "vm/instr.h"

namespace vm {

// A file the machine refuses to run; reported like a runtime error.
struct LoadError {
    std::string message;
    int line;
};

// Parses the whole text at once; throws LoadError on the first bad line.
Program load_program(std::string_view text);

}  // namespace vm
