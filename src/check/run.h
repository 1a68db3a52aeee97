// Runs one compiler on one program the way the driver is run, `COMMAND...
// NAME.pas out.asm`, in a directory of its own with nothing on standard
// input, and collects everything it leaves: exit status, standard output and
// error, and out.asm if it wrote one.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace check {

enum class run_end {
    exited,       // code is the exit status
    signalled,    // code is the signal
    timed_out,    // killed at the time limit
    not_started,  // the command could not be run; err says why
};

struct run_outcome {
    run_end end = run_end::not_started;
    int code = 0;
    std::string out, err;
    bool wrote_file = false;
    std::string file;  // out.asm
    double seconds = 0;  // from start to end, by the clock
};

// The output file the compiler is asked to write.
inline constexpr const char* output_name = "out.asm";

// `scratch` is a path nothing else uses; the run makes it and removes it.
// The compiler and everything it started in its process group are killed at
// `timeout_seconds`.  A file it writes may grow to 64 MiB; it dumps no core.
run_outcome run_compiler(const std::vector<std::string>& command, const std::string& source_name,
                         std::string_view source, const std::filesystem::path& scratch, double timeout_seconds);

// Kills the compiler that run_compiler is waiting for, with what it started,
// if there is one.  Safe in a signal handler.
void kill_running_compiler();

// "exits 1", "is killed by signal 11 (Segmentation fault)", "times out after 10 s", ...
std::string describe_end(const run_outcome& outcome, double timeout_seconds);

}  // namespace check
