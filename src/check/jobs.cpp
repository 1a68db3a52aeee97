#include "check/jobs.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "check/run.h"

namespace check {

namespace fs = std::filesystem;

namespace {

volatile std::sig_atomic_t interrupt_seen = 0;

extern "C" void note_interrupt(int) { interrupt_seen = 1; }

extern "C" void end_worker(int signal_number) {
    kill_running_compiler();
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

void set_handler(int signal_number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a wait returns to look at the flag
    sigaction(signal_number, &action, nullptr);
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

using job_index = std::uint64_t;

// A worker process takes job numbers on one pipe and answers each on
// another once its result file is written; it lives for the whole batch, so
// the cost of forking is paid once per worker, not once per job.
struct worker {
    pid_t pid = -1;
    int tasks = -1, answers = -1;  // the parent's ends
    std::optional<std::size_t> job;
};

fs::path result_path(const fs::path& scratch, std::size_t i) { return scratch / ("job-" + std::to_string(i)); }

[[noreturn]] void work_loop(int tasks, int answers, const fs::path& scratch,
                            const std::function<std::string(std::size_t, const fs::path&)>& work) {
    set_handler(SIGINT, end_worker);
    set_handler(SIGTERM, end_worker);
    job_index i = 0;
    while (read(tasks, &i, sizeof i) == static_cast<ssize_t>(sizeof i)) {
        std::string result = work(i, scratch / ("job-" + std::to_string(i) + ".d"));
        std::ofstream(result_path(scratch, i), std::ios::binary) << result;
        if (write(answers, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) break;
    }
    std::_Exit(0);
}

bool start_worker(worker& w, std::vector<worker>& all, const fs::path& scratch,
                  const std::function<std::string(std::size_t, const fs::path&)>& work) {
    int to[2], from[2];
    if (pipe(to) != 0) return false;
    if (pipe(from) != 0) {
        close(to[0]);
        close(to[1]);
        return false;
    }
    std::fflush(nullptr);  // nothing buffered is written twice
    pid_t pid = fork();
    if (pid == 0) {
        // Only its own pipes: another worker's end of file must not wait for this one.
        for (const worker& other : all) {
            if (other.tasks >= 0) close(other.tasks);
            if (other.answers >= 0) close(other.answers);
        }
        close(to[1]);
        close(from[0]);
        work_loop(to[0], from[1], scratch, work);
    }
    close(to[0]);
    close(from[1]);
    if (pid < 0) {
        close(to[1]);
        close(from[0]);
        return false;
    }
    w = worker{pid, to[1], from[0], std::nullopt};
    return true;
}

void stop_worker(worker& w) {
    if (w.tasks >= 0) close(w.tasks);
    if (w.answers >= 0) close(w.answers);
    w.tasks = w.answers = -1;
    int status = 0;
    while (w.pid > 0 && waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
    w.pid = -1;
}

}  // namespace

void catch_interrupts() {
    set_handler(SIGINT, note_interrupt);
    set_handler(SIGTERM, note_interrupt);
    std::signal(SIGPIPE, SIG_IGN);  // a worker that died fails a write instead
}

bool interrupted() { return interrupt_seen != 0; }

bool run_jobs(std::size_t count, int parallel, const fs::path& scratch,
              const std::function<std::string(std::size_t, const fs::path&)>& work,
              const std::function<bool(std::size_t, std::string)>& done) {
    std::vector<worker> workers(std::min<std::size_t>(count, static_cast<std::size_t>(std::max(parallel, 1))));
    std::size_t next = 0;
    bool more = true;
    // A worker that cannot take the job (it died: the write fails) is
    // replaced once.
    auto give = [&](worker& w) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!more || interrupted() || next >= count) return;
            if (w.pid < 0 && !start_worker(w, workers, scratch, work)) return;
            job_index i = next;
            if (write(w.tasks, &i, sizeof i) == static_cast<ssize_t>(sizeof i)) {
                w.job = next++;
                return;
            }
            stop_worker(w);
        }
    };
    for (worker& w : workers) give(w);
    bool stopped = false;
    for (;;) {
        // An interruption stops the workers at once, with the compilers they
        // run (their handler kills those): the report of what is done so far
        // does not wait for the runs in flight.
        if (interrupted() && !stopped) {
            for (const worker& w : workers)
                if (w.pid > 0) kill(w.pid, SIGTERM);
            stopped = true;
        }
        std::vector<pollfd> waiting;
        std::vector<worker*> busy;
        for (worker& w : workers) {
            if (!w.job) continue;
            waiting.push_back({w.answers, POLLIN, 0});
            busy.push_back(&w);
        }
        if (busy.empty()) break;
        // The timeout looks at the flag again, should the signal come just
        // before the wait.
        if (poll(waiting.data(), waiting.size(), 100) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (std::size_t k = 0; k < busy.size(); ++k) {
            if (waiting[k].revents == 0) continue;
            worker& w = *busy[k];
            std::size_t job = *w.job;
            w.job.reset();
            job_index answer = 0;
            bool answered = read(w.answers, &answer, sizeof answer) == static_cast<ssize_t>(sizeof answer) && answer == job;
            std::string result;
            if (answered) result = slurp(result_path(scratch, job));
            else stop_worker(w);  // it died: a fresh one takes the next job
            std::error_code ec;
            fs::remove(result_path(scratch, job), ec);
            if (!done(job, std::move(result))) more = false;
            give(w);
        }
    }
    for (worker& w : workers) stop_worker(w);
    return !interrupted();
}

}  // namespace check
