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

// What the compiler knows of its assembly: the source line of each
// assembly line (lines[i] for line i+1, 0 for none), the kind of each
// subprogram ("function" or "procedure") by name, and its storage map.
struct source_info {
    std::vector<int> lines;
    std::unordered_map<std::string, std::string> kinds;
    // The storage of each scope, for a trace that names cells and for a
    // checked run; may be empty.
    std::vector<named_scope> scopes;
    // The lines a checked run looks at.
    std::vector<source_note> notes;
};

// Runs a program compiled in this process: error lines and the trace name
// source lines beside assembly lines, and unless `settings.checked` is off
// the run is checked.
int run_compiled(std::string_view assembly, const source_info& source, std::istream& in, std::ostream& out,
                 std::ostream& err, const run_settings& settings);

}  // namespace vm
