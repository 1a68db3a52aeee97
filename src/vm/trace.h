// What each executed instruction wrote, gathered as short text for an
// observer of the run, and --trace, the observer that prints it.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "debug/cells.h"
#include "vm/step.h"

namespace vm {

// Where an instruction stands, as error lines and traces name it: "line M"
// in the assembly, or run from source "line N (assembly line M)", or
// "assembly line M" for an instruction with no source line.
std::string where(const program& prog, const instruction& in);

// Used by the machine's loop only when an observer is present.
class recorder {
public:
    recorder(const program& prog, step_observer* obs) : prog_(prog), obs_(obs) {}

    void begin(std::int32_t index);
    void wrote_int(std::int64_t addr, std::int32_t v);
    void wrote_real(std::int64_t addr, double v);
    // "BP" or "SP".
    void reg(std::string_view name, std::int64_t v);
    void jumped(bool taken);
    void output(std::string_view number);
    // Hands the step begun to the observer, with the frame and stack
    // pointers and the output's length after it; harmless when nothing was
    // begun.
    void end(std::int32_t bp, std::int32_t sp, std::uint64_t output);

private:
    void sep();
    void note(std::string_view s);

    const program& prog_;
    step_observer* obs_;
    std::string wrote_;
    std::int32_t index_ = -1;
    std::int64_t cell_ = -1;
    bool real_ = false;
    std::int32_t ivalue_ = 0;
    double rvalue_ = 0;
    step_event event_ = step_event::none;
    std::uint8_t regs_ = 0;
    int reg_count_ = 0;
};

// --trace: one line per executed instruction, with the values it wrote, so
// a student can follow a program by hand.
// Run from source with a storage map, a cell is named as the program names
// it: "i=1", "a[3]=7", "$t1=37".
class trace_printer : public step_observer {
public:
    trace_printer(const program& prog, std::ostream& os) : prog_(prog), os_(os), names_(prog.scopes) {}
    void step(const step_record& s) override;

private:
    // Follows the calls, enters and returns that name the frames.
    void follow(const step_record& s);

    const program& prog_;
    std::ostream& os_;
    debug::call_frames names_;
    std::string buf_;
};

}  // namespace vm
