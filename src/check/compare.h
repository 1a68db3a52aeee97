// What differs between minipas's run and the candidate's on one program, part
// by part, each with the first place where the two part.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/run.h"

namespace check {

// In the order a student is told about them: the most basic first.
enum class part { status, error_line, file_missing, assembly, listing };

// "status", "error line", "assembly file", "assembly", "listing".
const char* part_name(part p);
// Where the part is seen: "standard error", "out.asm", ...
const char* part_place(part p);

// One line of a text, as far as there is one.
// A line longer than `kept_line_bytes` keeps only its start in `text`: a
// report quotes far less, and a candidate's 64 MiB line is not held twice.
inline constexpr std::size_t kept_line_bytes = 4096;
struct text_line {
    bool present = false;
    std::string text;  // without its newline, cut to kept_line_bytes
    bool newline = false;
    std::size_t size = 0;  // of the whole line
};

// The first line where two texts differ.
struct line_difference {
    int line = 0;    // from 1
    int column = 0;  // from 1, of the first differing byte; 0 when a side has no such line
    text_line minipas, yours;
};
std::optional<line_difference> first_difference(std::string_view minipas, std::string_view yours);

struct difference {
    part which = part::status;
    // status and assembly file: each side in words ("exits 1", "writes out.asm").
    std::string minipas_says, yours_says;
    // error line, assembly, listing: where they first differ.
    line_difference at;
    // assembly: the source line behind minipas's line there (0: not known).
    int source_line = 0;
};

std::vector<difference> compare_runs(const run_outcome& minipas, const run_outcome& yours, double timeout_seconds);

// What a shrunk program must keep: the first part that differs, how the
// candidate's run ended (so a clean exit never turns into a crash), and
// minipas's exit status and error message, its line aside (so a valid
// program stays valid, and a wrong one stays wrong for the same reason).
struct difference_kind {
    part first = part::status;
    run_end yours_end = run_end::exited;
    int minipas_status = 0;
    std::string minipas_error;
    bool operator==(const difference_kind&) const = default;
};

// minipas's report without " in line N" at its end.
std::string error_message(const run_outcome& minipas);
// None when the runs agree.
std::optional<difference_kind> kind_of(const run_outcome& minipas, const run_outcome& yours, double timeout_seconds);

}  // namespace check
