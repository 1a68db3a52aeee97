// One run of the machine as minipas-vm does it, with everything held in
// memory: the page and the tests see exactly what the command line prints,
// and a window of its steps with the state before them.  Unlike the rest of
// src/debug this part takes the compiler and the machine, to run them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "debug/stepping.h"

namespace debug {

// One executed instruction: its assembly line and what it wrote, in the
// words of `minipas-vm --trace` ("[67108860]=0", "jump taken", "output 5"),
// and as numbers: the source line (0 for none, and run from assembly), the
// last cell written (-1 for none) and its value, the frame pointer, and the
// bytes of output written so far.
struct step {
    int line = 0;
    std::string wrote;
    int source = 0;
    double cell = -1;
    double value = 0;
    int fp = 0;
    double out = 0;
};

// An active call at the start of a window: its call instruction's assembly
// and source lines, and its frame pointer (-1 before its enter has run).
struct frame_at {
    int line = 0;
    int source = 0;
    double fp = -1;
};

// Where the kept steps begin, and how much of memory to copy there so that
// the page can name every cell: the globals' bytes from address 0, and the
// bytes a frame may hold below its frame pointer.
struct window {
    std::uint64_t from = 0;
    std::uint64_t global_bytes = 0;
    std::uint64_t local_bytes = 0;
};

// A call active when a run failed: its call instruction's assembly and
// source lines, and the subprogram it entered.
struct called_at {
    int line = 0;
    int source = 0;
    std::string callee;
};

// What the error line of a failed run says, as numbers: the message, the
// assembly line and source line it names (0 for none), the active calls,
// outermost first, and whether the step limit ended the run.  The run
// stands at its last step counted, the one that failed or the last one the
// limit let run.
struct failure {
    bool failed = false;
    std::string message;
    int line = 0;
    int source = 0;
    std::vector<called_at> chain;
    bool step_limit = false;
};

struct run_result {
    int status = 0;
    std::string out;
    std::string err;
    std::vector<step> trace;  // from step `start` on
    std::uint64_t steps = 0;  // of the whole run
    std::uint64_t start = 0;
    // The machine before step `start`, when it is not 0: the active calls,
    // outermost first, and memory from address 0 (`globals`) and from
    // `stack_base` to its top (`stack`).
    std::vector<frame_at> frames;
    std::string globals;
    std::uint64_t stack_base = 0;
    std::string stack;
    failure error;
};

// The most output a run may write: the page holds it as one string.
constexpr std::uint64_t output_cap = std::uint64_t{64} << 20;

// The steps kept in a trace, the first ones or a window from a later step;
// the rest of the run still runs, unwatched.
constexpr std::size_t trace_limit = 100000;

// `max_steps` as `--max-steps`: zero stops at the first instruction.
run_result run_machine(std::string_view assembly, std::string_view input, std::uint64_t max_steps);

// As `minipas-vm --max-steps N PROG.pas`: compiles, and runs when the source
// compiles; a compile error is its line on standard error and its status.
// With a window, the steps kept begin at its step.
run_result run_source(std::string_view source, std::string_view input, std::uint64_t max_steps,
                      const window& from = {});

// The first step from step `from` on (counted from 0) that `target` looks
// for; -1 when the run ends first.  Runs as run_source does, watching from
// the step before `from`.
std::int64_t seek_step(std::string_view source, std::string_view input, std::uint64_t max_steps, std::uint64_t from,
                       const seek_target& target);

// The last step before step `before` that `target` looks for; -1 for none.
// Watches the run from its first step up to `before`.
std::int64_t seek_back(std::string_view source, std::string_view input, std::uint64_t max_steps, std::uint64_t before,
                       const seek_target& target);

}  // namespace debug
