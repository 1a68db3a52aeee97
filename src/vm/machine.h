// The machine: flat little-endian memory with the stack at the top, the
// registers PC, SP and BP, and the interpreter loop over a decoded program.
#pragma once

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <istream>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "vm/instr.h"
#include "vm/numio.h"
#include "vm/step.h"
#include "vm/stop.h"

namespace vm {

struct machine_config {
    std::uint64_t memory = 64u << 20;  // bytes; at most INT32_MAX
    std::uint64_t stack = 16u << 20;   // bytes at the top of memory
    std::uint64_t max_steps = std::numeric_limits<std::uint64_t>::max();
    // Bytes the program may write; a write past them ends the run.
    std::uint64_t output_limit = std::numeric_limits<std::uint64_t>::max();
    // How many of the first steps the observer is told of; the rest run in
    // the loop without one, at full speed.
    std::uint64_t observed_steps = std::numeric_limits<std::uint64_t>::max();
    // The first step the observer is told of: the steps before it run
    // unobserved, so a caller may watch any stretch of a long run.
    std::uint64_t observed_from = 0;
    // Set (by a signal handler) to stop the run where it is; looked at
    // between chunks of `interrupt_chunk` steps, never on a step.  May be null.
    const volatile std::sig_atomic_t* interrupt = nullptr;
    // A checked run numbers each call's frame; past this many the active
    // frames are numbered again from 1.  Lowered only to test that
    // renumbering; above 2^31 - 2 it is taken as 2^31 - 2.
    std::uint32_t serial_limit = 0x7ffffffeu;
};

// Steps between two looks at the interrupt flag: a few milliseconds.
constexpr std::uint64_t interrupt_chunk = std::uint64_t{1} << 22;

// The longest input token read: a longer one is an invalid number.
constexpr std::size_t max_input_token = 4096;

class machine {
public:
    // `observer` may be null.  `cfg` must have been checked (see options).
    machine(const program& prog, const machine_config& cfg, std::istream& in, std::ostream& out,
            step_observer* observer = nullptr);

    // Runs from the first instruction to exit; a run that ends in an error
    // throws `stop` with its line, instruction and calls.  A program made
    // ready for checks (checks.h) runs checked.
    void run();

    std::uint64_t steps() const { return steps_; }
    // The run was stopped by its interrupt flag.
    bool interrupted() const { return interrupted_; }

private:
    // Runs until the program ends (true), or, observed, until the observed
    // steps are done (false), leaving the registers in regs_ to go on from.
    template <bool Observed, bool Checked>
    bool loop();
    template <bool Checked>
    void run_loops();
    // The unobserved loop to the end, in chunks when there is an interrupt
    // flag to look at.
    template <bool Checked>
    void run_unobserved();

    // A checked run: the message for a read of the cell at `addr` that has
    // no value yet, with `bp` the frame pointer of the instruction reading.
    std::string unset_message(std::int64_t addr, std::int32_t bp) const;
    // The name of the subprogram the call instruction `call` enters.
    std::string callee_name(std::int32_t call) const;

    struct machine_registers {
        const instruction* ip = nullptr;
        std::int32_t sp = 0;
        std::int32_t bp = 0;
        std::uint64_t budget = 0;  // steps left
    };

    struct free_deleter {
        void operator()(void* p) const { std::free(p); }
    };

    const program& prog_;
    machine_config cfg_;
    // Steps of the budget held back while the unobserved loop runs up to an
    // observed window: its budget runs out at the window, where the loop
    // tests for the step limit anyway, and it hands over.  0 otherwise.
    std::uint64_t held_ = 0;
    bool interrupted_ = false;
    std::unique_ptr<unsigned char[], free_deleter> mem_;
    std::istream& in_;
    output_buffer out_;
    step_observer* observer_;
    std::uint64_t steps_ = 0;
    machine_registers regs_;
    // The machine's own record of active calls (indices of call
    // instructions), kept apart from memory so a broken frame cannot hide it.
    std::vector<std::int32_t> calls_;
    // The record as it stood at the first write still in the output buffer.
    std::vector<std::int32_t> out_calls_;

    // A checked run only.  Each 4-byte word keeps a stamp: the serial
    // number of the activation last given when it was written, or, from
    // `result_stamp` up, a function result with no value: `result_stamp`
    // while its call runs, `result_stamp` + 1 + the call instruction's index
    // once that call returned without setting it.  Each `enter` takes the
    // next serial, and a word of a frame's locals has a value when its stamp
    // is at least the frame's: entering a frame costs the same whatever its
    // size.  A word of no frame (globals, arguments, what lies between
    // frames) has a value.  So a checked run adds 4 bytes for each word of
    // memory the program touches, and 16 for each active call.
    static constexpr std::uint32_t result_stamp = 0x80000000u;
    std::unique_ptr<std::uint32_t[], free_deleter> stamps_;
    struct frame_mark {
        std::int32_t low, high;  // words [low, high): the locals
        std::uint32_t serial;
    };
    // The active frames, outermost first, at most one per word of stack;
    // the first `sorted_` lie each below the one before, as calls stack
    // them, and are searched by halves.
    std::vector<frame_mark> frames_;
    std::size_t sorted_ = 0;
    std::uint32_t serial_ = 0;  // the last serial given
    // Whether the word `word` (with stamp `stamp`, below the innermost
    // frame's serial) is a local of a frame entered after it was written.
    bool unset_local(std::int64_t word, std::uint32_t stamp) const;
    // Serials run out below `result_stamp`: the active frames are numbered
    // again from 1, and the stamps with them.
    void renumber_frames();
    // Beside `calls_`: the address of a function call's result, -1 for a
    // procedure.
    std::vector<std::int32_t> results_;
};

}  // namespace vm
