// Makes a program that shows a difference smaller while it still shows it:
// first whole parts (subprograms, declarations, statements, expressions,
// largest first), then whole lines, then pairs of tokens and single tokens,
// over and over until nothing more goes or the time is up.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "check/editable_text.h"

namespace check {

struct shrink_result {
    program_text program;  // the smallest that still showed the difference
    int tries = 0;         // programs tested
    bool out_of_time = false;
};

// `still_differs` is asked about ever smaller texts; none is asked about
// twice, none after `deadline` (one asked just before may run past it).
shrink_result shrink(program_text program, const std::function<bool(const std::string&)>& still_differs,
                     std::chrono::steady_clock::time_point deadline);

}  // namespace check
