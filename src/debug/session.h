// One run of the machine as minipas-vm does it, with everything held in
// memory: the page and the tests see exactly what the command line prints,
// and a window of its steps with the calls and named cells before them.  Unlike the rest of
// src/debug this part takes the compiler and the machine, to run them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "debug/code_lines.h"
#include "debug/stepping.h"

namespace debug {

// What a step did besides writing a cell.
enum class step_event : std::uint8_t { none, jump_taken, not_taken, output };

// One executed instruction: its assembly line and what it wrote, in the
// words of `minipas-vm --trace` ("[67108860]=0", "jump taken", "output 5";
// empty when the window keeps no words),
// and as numbers: the source line (0 for none, and run from assembly), the
// last cell written (-1 for none), its value and whether it is a real, the
// cell's name (an index into run_result::names, -1 for a cell no entry
// holds), the frame and stack pointers after it, the registers it set (as
// vm::step_record::regs), the bytes of output written so far, its kind,
// whether a line step may stop at it, and the call active after it (an
// index into run_result::calls, -1 for the main program).
struct step {
    int line = 0;
    std::string wrote;
    int source = 0;
    double cell = -1;
    double value = 0;
    bool real = false;
    int name = -1;
    int fp = 0;
    int sp = 0;
    std::uint8_t regs = 0;
    double out = 0;
    step_kind kind = step_kind::other;
    step_event event = step_event::none;
    bool stop = false;
    int frame = -1;
};

// A call active in a window: the calls active at its start, outermost
// first, then each call made in it.  Its caller (an index of an earlier
// call, -1 for the main program), the subprogram it entered (an index into
// run_result::names), its call instruction's assembly and source lines, its
// frame pointer (-1 until its enter has run) and the step of that enter (-1
// for one that ran before the window, -2 for one not run by its end).
struct call_record {
    int parent = -1;
    int callee = -1;
    int line = 0;
    int source = 0;
    double fp = -1;
    double entered = -2;
};

// A named cell as memory held it at a window's start.
struct start_cell {
    double addr = 0;
    double value = 0;
    bool real = false;
};

// Where the kept steps begin, and whether each step keeps its words as
// well as its numbers.
struct window {
    std::uint64_t from = 0;
    bool words = true;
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
    failure error;
    // The calls of the window (see call_record), the innermost active at
    // its start (-1 for none: the first start_frame + 1 calls are those
    // active there), the names the steps and calls refer to, and from a
    // later step every cell the storage map names at the start: the
    // globals and the cells of each frame made.
    std::vector<call_record> calls;
    int start_frame = -1;
    std::vector<std::string> names;
    std::vector<start_cell> start_cells;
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
