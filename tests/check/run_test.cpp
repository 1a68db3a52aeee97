// Running one compiler: what it leaves, how it ends, and that nothing it
// started outlives the time limit.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "check/run.h"

using namespace check;
namespace fs = std::filesystem;

namespace {

fs::path test_root() { return fs::temp_directory_path() / ("minipas-check-run-test-" + std::to_string(getpid())); }

// A fresh path per run, under the test's own temporary directory.
fs::path scratch(const std::string& name) { return test_root() / name; }

// The compiler is `sh -c SCRIPT`, which gets SOURCE and OUTPUT as $0 and $1.
run_outcome run_sh(const std::string& script, const std::string& name, double timeout = 10) {
    return run_compiler({"sh", "-c", script}, "prog.pas", "program text\n", scratch(name), timeout);
}

}  // namespace

// Each test's temporary directory goes with it.
class run : public testing::Test {
protected:
    void TearDown() override { fs::remove_all(test_root()); }
};

TEST_F(run, collects_status_outputs_and_the_file) {
    run_outcome r = run_sh("cat \"$0\"; echo oops >&2; printf 'asm\\n' > \"$1\"; exit 3", "all");
    EXPECT_EQ(r.end, run_end::exited);
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.out, "program text\n");
    EXPECT_EQ(r.err, "oops\n");
    EXPECT_TRUE(r.wrote_file);
    EXPECT_EQ(r.file, "asm\n");
    EXPECT_FALSE(fs::exists(scratch("all")));  // the run's directory is gone
}

TEST_F(run, runs_in_a_directory_of_its_own_with_empty_input) {
    // Standard input is empty, not the terminal: cat ends at once.
    run_outcome r = run_sh("cat; ls -A", "dir", 5);
    EXPECT_EQ(r.end, run_end::exited);
    EXPECT_EQ(r.out, "prog.pas\n");
    EXPECT_FALSE(r.wrote_file);
}

TEST_F(run, a_crash_is_a_signal) {
    run_outcome r = run_sh("kill -SEGV $$", "crash");
    EXPECT_EQ(r.end, run_end::signalled);
    EXPECT_EQ(r.code, 11);
}

TEST_F(run, a_command_that_is_not_there_does_not_start) {
    run_outcome r = run_compiler({"/nonexistent/compiler"}, "prog.pas", "x", scratch("none"), 5);
    EXPECT_EQ(r.end, run_end::not_started);
    EXPECT_NE(r.err.find("/nonexistent/compiler"), std::string::npos);
}

TEST_F(run, the_time_limit_ends_the_compiler_and_what_it_started) {
    const fs::path marker = scratch("marker");
    fs::create_directories(marker.parent_path());
    fs::remove(marker);
    const auto start = std::chrono::steady_clock::now();
    // A child in the background that would leave a mark after a second.
    run_outcome r = run_sh("(sleep 1; touch '" + marker.string() + "') & sleep 30", "hang", 0.3);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.end, run_end::timed_out);
    EXPECT_GE(r.seconds, 0.3);
    EXPECT_LT(took, std::chrono::seconds(3));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_FALSE(fs::exists(marker));
}
