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
#include <unordered_map>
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
    // throws Stop with its line, instruction and calls.  A program made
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
    // Notes that the function entered by `call` returned without setting
    // its result at `addr`.
    void ended_without_result(std::int64_t addr, std::int32_t call);
    // The name of the subprogram the call instruction `call` enters.
    std::string callee_name(std::int32_t call) const;

    struct machine_registers {
        const instruction* ip = nullptr;
        std::int32_t sp = 0;
        std::int32_t bp = 0;
        std::uint64_t budget = 0;  // steps left
    };

    struct free_deleter {
        void operator()(unsigned char* p) const { std::free(p); }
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

    // A checked run only.  One mark per 4-byte word of memory: 0 when it
    // holds a value (globals, at the start), `unset_local` from the entry
    // of the frame that holds it, `unset_result` from the call whose result
    // it is to hold; a write clears it.
    static constexpr unsigned char unset_local = 1;
    static constexpr unsigned char unset_result = 2;
    std::unique_ptr<unsigned char[], free_deleter> unset_;
    // Beside `calls_`: the address of a function call's result, -1 for a
    // procedure.
    std::vector<std::int64_t> results_;
    // The call whose function returned without setting the result now at
    // each address, until the result is read; entries whose result was set
    // since are dropped when there are many.
    std::unordered_map<std::int64_t, std::int32_t> unset_results_;
    std::size_t sweep_at_ = 4096;
};

}  // namespace vm
