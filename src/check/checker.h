// A whole check: every program through minipas and the candidate, in
// parallel; the first differing generated programs shrunk; every differing
// program saved with minipas's outputs for it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "check/compare.h"
#include "check/options.h"
#include "check/program_list.h"
#include "check/run.h"

namespace check {

struct check_settings {
    std::vector<std::string> reference;  // minipas, as a command (its safer form)
    reference_form form = reference_form::either;
    std::vector<std::string> candidate;  // the command as run (paths made absolute)
    double timeout_seconds = 10;
    double shrink_seconds = 30;  // per program; 0: no shrinking
    int shrink_count = 10;       // how many differing generated programs are shrunk
    int max_failures = 0;        // stop after this many differing programs; 0: never
    int parallel = 1;
    std::filesystem::path failures_dir = "check-failures";
    std::filesystem::path scratch;  // a directory of the run's own, for the compilers' directories
};

struct checked_program {
    program_to_check program;  // after shrinking, its text is the smaller program
    std::string area;
    // minipas's run the candidate is held to: as defined, or the safer form
    // when that alone is asked for, when the candidate matched it, or when
    // it matched neither and the safer form differs from it less.
    run_outcome minipas, yours;
    std::vector<difference> differences;  // empty: passed (unless not checked)
    bool forms_differ = false;   // minipas's two forms write different things
    bool matched_safer = false;  // passed by matching the safer form where the two differ
    bool against_safer = false;  // `minipas` is the safer form
    // minipas did not finish (out of time, a crash): nothing to compare with.
    bool not_checked = false;
    std::optional<difference_kind> kind;  // of the differences, for shrinking
    // A differing program's outputs from minipas wait here (stdout, stderr,
    // out.asm) to be saved; in memory only the first line of each text stays.
    std::filesystem::path kept;
    int original_lines = 0;
    bool shrunk = false;
    int shrink_tries = 0;
    double shrink_seconds = 0;
    bool shrink_out_of_time = false;
    std::filesystem::path saved;  // NAME.pas in the failures directory, for a differing program
};

struct check_run {
    std::vector<checked_program> programs;  // in the order given, up to where the run stopped
    bool stopped_at_max_failures = false;
    bool interrupted = false;
    // Why the failures folder could not be written ("cannot save PATH:
    // REASON"); saving stops at the first file that fails.
    std::string save_error;
};

// The command of minipas's form `as_defined` (true) or its safer form.
std::vector<std::string> reference_command(const check_settings& s, bool as_defined);

check_run check_programs(std::vector<program_to_check> programs, const check_settings& settings);

// The files a differing program is saved as: NAME.pas, and minipas's
// NAME.asm (when it writes one), NAME.lst, NAME.err and NAME.status.  Throws
// std::runtime_error "cannot save PATH: REASON".
void save_failure(const checked_program& c, const std::filesystem::path& pas);

}  // namespace check
