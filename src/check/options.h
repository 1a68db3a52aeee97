// The command line of minipas-check.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "check/seeded_program.h"

namespace check {

// Which of minipas's two forms a candidate must match: the language as
// defined (minipas --as-defined), minipas's safer form, or either one.
enum class reference_form { either, as_defined, safer };

// Seeds are 32-bit: the last generated program's seed, S+N-1, is at most this.
inline constexpr unsigned max_seed = 4294967295u;

struct options {
    std::vector<std::string> candidate;  // everything after "--"
    std::string reference;               // empty: the minipas beside minipas-check
    reference_form form = reference_form::either;
    int random = 0;
    std::optional<unsigned> seed;
    std::optional<generation_mode> only;
    bool bundled = true;
    std::vector<std::string> files;
    double timeout_seconds = 10;
    double shrink_seconds = 30;
    int shrink_count = 10;
    int max_failures = 0;
    int jobs = 0;  // 0: one per processor
    std::string failures_dir = "check-failures";
    bool json = false;
    bool generate = false;
    bool help = false;
};

struct usage_error {
    std::string message;
};

extern const char* const usage_text;

// Throws usage_error for anything it cannot accept.
options parse_options(int argc, const char* const* argv);

}  // namespace check
