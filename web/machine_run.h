// One run of the machine as minipas-vm does it, with everything held in
// memory: the page and the tests see exactly what the command line prints.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace web {

// One executed instruction: its assembly line and what it wrote, in the
// words of `minipas-vm --trace` ("[67108860]=0", "jump taken", "output 5"),
// and as numbers: the source line (0 for none, and run from assembly), the
// last cell written (-1 for none) and its value, the frame pointer, and the
// bytes of output written so far.
struct step {
    int line = 0;
    std::string wrote;
    int source = 0;
    double cell = -1;
    double value = 0;
    int fp = 0;
    double out = 0;
};

struct run_result {
    int status = 0;
    std::string out;
    std::string err;
    std::vector<step> trace;
};

// The most output a run may write: the page holds it as one string.
constexpr std::uint64_t output_cap = std::uint64_t{64} << 20;

// The first steps kept in a trace; a longer run still runs to its end,
// unwatched.
constexpr std::size_t trace_limit = 100000;

// `max_steps` as `--max-steps`: zero stops at the first instruction.
run_result run_machine(std::string_view assembly, std::string_view input, std::uint64_t max_steps);

// As `minipas-vm --max-steps N PROG.pas`: compiles, and runs when the source
// compiles; a compile error is its line on standard error and its status.
run_result run_source(std::string_view source, std::string_view input, std::uint64_t max_steps);

}  // namespace web
