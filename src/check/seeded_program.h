// The generated programs minipas-check runs, in three modes: valid, valid
// with one fault injected (an error a compiler must report), and with a few
// bytes changed (whatever the scanner makes of them).  A program is fixed by
// its mode and seed, and named after them ("fault-1207"); the fault and
// mutation programs of a seed start from its valid program.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "check/editable_text.h"

namespace check {

enum class generation_mode { valid, fault, mutate };

const char* mode_name(generation_mode mode);
std::optional<generation_mode> mode_from_name(std::string_view name);

struct generated_program {
    std::string name;
    generation_mode mode = generation_mode::valid;
    unsigned seed = 0;
    program_text program;
    // What was done to the valid program, for the report; empty for valid.
    std::string change;
};

generated_program generate_program(generation_mode mode, unsigned seed);

}  // namespace check
