// What an observer of a run is told about each executed instruction: the
// hook behind --trace, and for callers that follow a run step by step.
#pragma once

#include <cstdint>
#include <string_view>

#include "vm/instr.h"

namespace vm {

// One executed instruction, as an observer of the run sees it.
struct step_record {
    std::int32_t index;        // in the program's code
    const instruction& instr;        // its line and source line
    std::string_view text;     // machine text, "mov.i #1,0"
    std::string_view comment;  // readable comment, "mov.i 1,i"; may be empty
    std::string_view wrote;    // what it wrote, "[0]=1", "jump taken"; may be empty
    // The same as numbers: the last memory cell written (-1 for none) and
    // its new value, as an integer or a real.
    std::int64_t cell = -1;
    bool real = false;
    std::int32_t ivalue = 0;
    double rvalue = 0;
    std::int32_t bp = 0;        // the frame pointer after the step
    std::uint64_t output = 0;   // bytes of output written so far
};

class step_observer {
public:
    virtual ~step_observer() = default;
    // Called after each instruction has run, and for the one that failed.
    virtual void step(const step_record& s) = 0;
};

}  // namespace vm
