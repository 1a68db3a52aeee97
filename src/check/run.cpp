#include "check/run.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace check {

namespace fs = std::filesystem;

namespace {

// The process group of the compiler being waited for, or 0.
volatile sig_atomic_t running_group = 0;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts the compiler in `work` in a process group of its own, with
// standard input empty and the other two into files.  posix_spawn rather
// than fork: copying this process's memory map for a child that execs at once
// cost more than the compiler's own run.  Returns 0 or an errno.
int start_compiler(char* const* argv, const fs::path& work, const std::string& out_path, const std::string& err_path,
                   pid_t& pid) {
    posix_spawn_file_actions_t files;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&files);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGCHLD}) sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // The limits and the directory are passed on by this process for the
    // moment of the spawn.
    rlimit old_core{}, old_size{};
    getrlimit(RLIMIT_CORE, &old_core);
    getrlimit(RLIMIT_FSIZE, &old_size);
    rlimit no_core{0, old_core.rlim_max};
    rlimit file_size{std::min<rlim_t>(64 << 20, old_size.rlim_max), old_size.rlim_max};
    setrlimit(RLIMIT_CORE, &no_core);
    setrlimit(RLIMIT_FSIZE, &file_size);
    int here = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int result = here >= 0 && chdir(work.c_str()) == 0 ? posix_spawnp(&pid, argv[0], &files, &attributes, argv, environ)
                                                       : errno;
    if (here >= 0) {
        if (fchdir(here) != 0) result = errno;
        close(here);
    }
    setrlimit(RLIMIT_CORE, &old_core);
    setrlimit(RLIMIT_FSIZE, &old_size);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    return result;
}

// Waits for `pid` to end without reaping it, so its process group cannot be
// reused before it is killed.  False when the time runs out first.
bool wait_for_end(pid_t pid, std::chrono::steady_clock::time_point deadline) {
    sigset_t child;
    sigemptyset(&child);
    sigaddset(&child, SIGCHLD);
    for (;;) {
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
            return true;
        auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) return false;
        auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        timespec wait{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
        sigtimedwait(&child, nullptr, &wait);  // a SIGCHLD, the time, or an interruption: look again
    }
}

}  // namespace

run_outcome run_compiler(const std::vector<std::string>& command, const std::string& source_name,
                         std::string_view source, const fs::path& scratch, double timeout_seconds) {
    run_outcome r;
    const fs::path work = scratch / "work";
    std::error_code ec;
    fs::create_directories(work, ec);
    {
        std::ofstream src(work / source_name, std::ios::binary);
        src.write(source.data(), static_cast<std::streamsize>(source.size()));
        if (ec || !src) {
            r.err = "cannot write " + (work / source_name).string();
            return r;
        }
    }
    std::vector<std::string> args = command;
    args.push_back(source_name);
    args.push_back(output_name);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out_path = (scratch / "stdout").string(), err_path = (scratch / "stderr").string();

    // SIGCHLD stays blocked, so the wait can sleep until it arrives.  An
    // interruption waits until the compiler's group is known, so that it is
    // killed with it, not left running.
    sigset_t child, stops, before;
    sigemptyset(&child);
    sigaddset(&child, SIGCHLD);
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    sigprocmask(SIG_BLOCK, &child, nullptr);
    sigprocmask(SIG_BLOCK, &stops, &before);
    const auto started = std::chrono::steady_clock::now();
    const auto deadline = started +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(timeout_seconds));
    pid_t pid = 0;
    int e = start_compiler(argv.data(), work, out_path, err_path, pid);
    if (e == 0) running_group = pid;
    if (!sigismember(&before, SIGINT)) sigprocmask(SIG_UNBLOCK, &stops, nullptr);
    if (e != 0) {
        r.err = "cannot run " + command.front() + ": " + std::strerror(e);
        fs::remove_all(scratch, ec);
        return r;
    }
    bool ended = wait_for_end(pid, deadline);
    kill(-pid, SIGKILL);  // at the time limit, or whatever it left running
    running_group = 0;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!ended) {
        r.end = run_end::timed_out;
    } else if (WIFSIGNALED(status)) {
        r.end = run_end::signalled;
        r.code = WTERMSIG(status);
    } else {
        r.end = run_end::exited;
        r.code = WEXITSTATUS(status);
    }
    r.out = slurp(out_path);
    r.err = slurp(err_path);
    r.wrote_file = fs::is_regular_file(work / output_name, ec);
    if (r.wrote_file) r.file = slurp(work / output_name);
    fs::remove_all(scratch, ec);
    return r;
}

void kill_running_compiler() {
    if (running_group > 0) kill(-static_cast<pid_t>(running_group), SIGKILL);
}

std::string describe_end(const run_outcome& outcome, double timeout_seconds) {
    switch (outcome.end) {
    case run_end::exited: return "exits " + std::to_string(outcome.code);
    case run_end::signalled: {
        const char* name = strsignal(outcome.code);
        return "is killed by signal " + std::to_string(outcome.code) + (name ? std::string(" (") + name + ")" : "");
    }
    case run_end::timed_out: {
        std::ostringstream s;
        s << "does not finish within " << timeout_seconds << " s";
        return s.str();
    }
    case run_end::not_started: return "cannot be run";
    }
    return "";
}

}  // namespace check
