// What an observer of a run is told about each executed instruction: the
// hook behind --trace, and for callers that follow a run step by step.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "vm/instr.h"
#include "vm/stop.h"

namespace vm {

// What a step did besides writing a cell: a conditional jump taken or not
// taken, a number written out.
enum class step_event : std::uint8_t { none, jump_taken, not_taken, output };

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
    std::int32_t sp = 0;        // the stack pointer after the step
    step_event event = step_event::none;
    // The registers it set, in the order it set them, two bits each from
    // the lowest: 1 for BP, 2 for SP (enter 1 | 2 << 2, leave 2 | 1 << 2).
    std::uint8_t regs = 0;
};

// The machine between two steps, as an observer whose steps begin in the
// middle of a run finds it: valid only during the call that tells of it.
struct machine_state {
    std::uint64_t steps;  // steps done
    std::int32_t next;    // index of the instruction to run next
    std::int32_t sp;
    std::int32_t bp;
    const unsigned char* memory;  // little-endian, `size` bytes
    std::uint64_t size;
    // The call instruction of each active call, outermost first.
    std::span<const std::int32_t> calls;
    std::span<const instruction> code;  // the program, by index
};

class step_observer {
public:
    virtual ~step_observer() = default;
    // Called after each instruction has run, and for the one that failed.
    virtual void step(const step_record& s) = 0;
    // Called before the first observed step when steps were run unobserved
    // before it (machine_config::observed_from).
    virtual void resume(const machine_state&) {}
    // Called once the run has ended, normally or not, with the steps it took.
    virtual void finished(std::uint64_t) {}
    // Called when the run ends in an error, with the error as reported.
    virtual void failed(const stop&, const program&) {}
};

}  // namespace vm
