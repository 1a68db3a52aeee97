// The command line of minipas-vm.
#pragma once

#include <string>

#include "vm/machine.h"
#include "vm/stop.h"

namespace vm {

struct options {
    machine_config config;
    bool trace = false;
    bool stats = false;
    bool help = false;
    // With PROG.pas: compile and explain, write the files asked for, do not run.
    bool check = false;
    bool no_warnings = false;
    // With PROG.pas: run without the checks.
    bool unchecked = false;
    // With PROG.pas: compile as minipas --as-defined does.
    bool as_defined = false;
    std::string file;
    // Run from source: --asm and --listing also write the compiler's files.
    std::string asm_out;
    std::string listing_out;

    bool source() const { return file.ends_with(".pas"); }
};

extern const char* const usage_text;

// Throws `stop` for anything it cannot accept, limits included.
options parse_options(int argc, const char* const* argv);

}  // namespace vm
