// Every way minipas-vm stops short of running a program to its end, as one
// type: a command line it cannot take, a file that does not load, or a run
// that ends in an error.  Each is caught once, where its phase ends.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vm {

struct stop {
    explicit stop(std::string message, int line = 0, std::int32_t at = -1, std::vector<std::int32_t> calls = {})
        : message(std::move(message)), line(line), at(at), calls(std::move(calls)) {}

    std::string message;
    // The assembly line to blame, or 0 for none (a command line, a file
    // with no instruction).
    int line = 0;
    // For a run: the instruction it stopped at (its index in the program),
    // or -1 for the one running, and the call instructions still active,
    // outermost first.
    std::int32_t at = -1;
    std::vector<std::int32_t> calls;
    // The run was stopped at its step limit, with no fault of its own.
    bool step_limit = false;
};

}  // namespace vm
