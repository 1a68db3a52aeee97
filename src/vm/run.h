// One run of a program as minipas-vm makes it, for the command line and for
// any other caller: load, run, and report on the given streams exactly what
// the command line prints, returning its exit status.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "debug/info.h"
#include "vm/checks.h"
#include "vm/machine.h"
#include "vm/step.h"

namespace vm {

struct run_settings {
    machine_config config;  // checked already (see options)
    bool trace = false;  // --trace, on the error stream
    bool stats = false;  // --stats, on the error stream
    // Told of every step, besides the trace; may be null.
    step_observer* observer = nullptr;
    // Run from source: the checks of checks.h, stopping at the first fault.
    bool checked = true;
};

// Loads assembly text and runs it: 0 when the program reaches its end, 3 when
// it does not load or stops on an error (one error line on `err`).
int run_assembly(std::string_view text, std::istream& in, std::ostream& out, std::ostream& err,
                 const run_settings& settings);

// The same for a program loaded already.
int run_program(const program& prog, std::istream& in, std::ostream& out, std::ostream& err,
                const run_settings& settings);

// Runs a program compiled in this process, with what its compile told: error lines and the trace name
// source lines beside assembly lines, and unless `settings.checked` is off
// the run is checked.
int run_compiled(std::string_view assembly, const debug::info& source, std::istream& in, std::ostream& out,
                 std::ostream& err, const run_settings& settings);

}  // namespace vm
