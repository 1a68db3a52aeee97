// Differing programs of one kind, reported as one block: a fault of the
// candidate's shows in many programs, and one block with a count says so
// better than a block each.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "check/checker.h"

namespace check {

// Programs of one kind: the same part differs first, minipas's first
// differing line there is the same with its numbers masked, and the
// candidate does the same there (the same line, numbers masked, or none; the
// same way of ending).
struct failure_group {
    std::string part;                  // of the first difference
    std::string minipas, yours;        // the masked sides, as the key compares them
    std::vector<std::size_t> members;  // indices into the run's programs, the lead first
};

// Every digit run of `text` as "N".
std::string mask_numbers(const std::string& text);

// The groups of the run's differing programs, in the order of their first
// program.  The lead is the smallest shrunk program, or the smallest when
// none is shrunk (the first of equals).
std::vector<failure_group> group_failures(const check_run& run);

}  // namespace check
