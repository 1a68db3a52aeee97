// The command line of minipas-vm.
#pragma once

#include <string>

#include "vm/machine.h"

namespace vm {

struct Options {
    Config config;
    bool trace = false;
    bool stats = false;
    bool help = false;
    std::string file;
};

struct UsageError {
    std::string message;
};

extern const char* const usage_text;

// Throws UsageError for anything it cannot accept, limits included.
Options parse_options(int argc, const char* const* argv);

}  // namespace vm
