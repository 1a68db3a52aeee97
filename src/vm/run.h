// One run of a program as minipas-vm makes it, for the command line and for
// any other caller: load, run, and report on the given streams exactly what
// the command line prints, returning its exit status.
#pragma once

#include <istream>
#include <ostream>
#include <string_view>

#include "main/compile.h"
#include "vm/machine.h"
#include "vm/step.h"

namespace vm {

struct RunSettings {
    Config config;  // checked already (see options)
    bool trace = false;  // --trace, on the error stream
    bool stats = false;  // --stats, on the error stream
    // Told of every step, besides the trace; may be null.
    StepObserver* observer = nullptr;
};

// Loads assembly text and runs it: 0 when the program reaches its end, 3 when
// it does not load or stops on an error (one error line on `err`).
int run_assembly(std::string_view text, std::istream& in, std::ostream& out, std::ostream& err,
                 const RunSettings& settings);

// The same for a program loaded already.
int run_program(const Program& prog, std::istream& in, std::ostream& out, std::ostream& err,
                const RunSettings& settings);

// Runs a program compiled in this process (with its source lines recorded):
// error lines and the trace name source lines beside assembly lines.
int run_compiled(const compilation& c, std::istream& in, std::ostream& out, std::ostream& err,
                 const RunSettings& settings);

}  // namespace vm
