// The programs a run checks: those installed with the tool (the examples
// and the compiler's own cases, from the folders examples/ and tests/cases/),
// files named on the command line, and generated ones.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "check/seeded_program.h"
#include "check/editable_text.h"

namespace check {

struct program_to_check {
    std::string name;    // unique in a run: the file's stem, or mode-seed
    std::string origin;  // "example", "compiler case", "file", "generated"
    std::filesystem::path path;  // the file it was read from, if any
    program_text program;        // generated programs carry their parts
    std::optional<generation_mode> mode;  // generated programs only
    unsigned seed = 0;                    // generated programs only
    std::string change;  // what the fault or mutation was
    // The area a case names in its NAME.expect ("area declarations and
    // listing"), for a file beside one; empty for any other.
    std::string area;
};

// Where the bundled programs are: beside an installed minipas-check
// (BIN/../share/minipas/check/{examples,cases}), else in the source tree
// this one was built from.
struct bundled_directories {
    std::filesystem::path examples, cases;
};
bundled_directories find_bundled(const std::filesystem::path& executable_dir);

// Every examples/*.pas, then every tests/cases/*.pas, each in name order.
std::vector<program_to_check> bundled_programs(const bundled_directories& dirs);

// The program in `path`, with the area of the case beside it if there is
// one.  Throws std::runtime_error when the file cannot be read.
program_to_check program_from_file(const std::filesystem::path& path, const std::string& origin);

program_to_check program_generated(generation_mode mode, unsigned seed);

}  // namespace check
