#include "main/background.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

namespace background {
namespace {

struct write_job {
    int fd;
    char* block;
    std::size_t size;
};

struct idle_job {
    bool (*step)(void*);
    void* arg;
};

constexpr std::size_t wake_batch = block_limit / 2;

std::mutex lock;
std::condition_variable work_ready;  // the thread waits for jobs
std::condition_variable work_done;   // others wait for free blocks or an empty queue
std::deque<write_job> writes;
std::deque<idle_job> idle_work;
bool running = false;  // the thread is up
bool busy = false;     // it is running a write taken off the queue
bool idle = false;     // it waits for work: posting must wake it
int waiters = 0;       // threads waiting on work_done
bool ending = false;   // it should end once the queues are empty
bool failed_start = false;
std::thread thread;

std::vector<std::unique_ptr<char[]>> blocks;  // every block made, at most block_limit
std::vector<char*> free_blocks;
// What became of the writes to each file descriptor: kept by whoever runs
// the writes, read without a lock (from a signal handler too).  A failed
// write ends the writing to its file, as it does for a file stream.
struct file_record {
    std::atomic<int> fd{-1};
    std::atomic<std::uint64_t> bytes{0};
    bool failed = false;  // read and set only by whoever runs the writes
};
file_record records[4];  // the assembly and standard output need two

file_record* record_for(int fd) {
    for (file_record& r : records) {
        int f = r.fd.load(std::memory_order_acquire);
        if (f == -1) r.fd.store(f = fd, std::memory_order_release);
        if (f == fd) return &r;
    }
    return nullptr;
}

void write_all(int fd, const char* p, std::size_t n) {
    file_record* r = record_for(fd);
    if (r && r->failed) return;
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            if (r) r->failed = true;
            return;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
        if (r) r->bytes.fetch_add(static_cast<std::uint64_t>(w), std::memory_order_release);
    }
}

// Writes come first; a step of idle work runs only when none waits, so the
// writer never holds up the compiler for long.
void loop() {
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
        idle = true;
        work_ready.wait(hold, [] { return !writes.empty() || !idle_work.empty() || ending; });
        idle = false;
        if (!writes.empty()) {
            write_job j = writes.front();
            writes.pop_front();
            busy = true;
            hold.unlock();
            write_all(j.fd, j.block, j.size);
            hold.lock();
            busy = false;
            free_blocks.push_back(j.block);
            if (waiters > 0) work_done.notify_all();
        } else if (!idle_work.empty()) {
            idle_job j = idle_work.front();
            hold.unlock();
            bool more = j.step(j.arg);
            hold.lock();
            if (!more) idle_work.pop_front();
        } else {
            return;
        }
    }
}

// Starts the thread if it is not up; false when work must run inline.
bool ensure_running() {
    if (running) return true;
    if (failed_start || ending) return false;
    try {
        thread = std::thread(loop);
        running = true;
    } catch (const std::system_error&) {
        failed_start = true;
    }
    return running;
}

}  // namespace

char* acquire_block() {
    std::unique_lock<std::mutex> hold(lock);
    if (free_blocks.empty() && blocks.size() < static_cast<std::size_t>(block_limit)) {
        blocks.emplace_back(new char[block_size]);
        return blocks.back().get();
    }
    if (idle) work_ready.notify_one();
    ++waiters;
    work_done.wait(hold, [] { return !free_blocks.empty(); });
    --waiters;
    char* b = free_blocks.back();
    free_blocks.pop_back();
    return b;
}

void release_block(char* block) {
    std::unique_lock<std::mutex> hold(lock);
    free_blocks.push_back(block);
    if (waiters > 0) work_done.notify_all();
}

void post_write(int fd, char* block, std::size_t size) {
    std::unique_lock<std::mutex> hold(lock);
    // A small write while the thread is not up runs at once (nothing is
    // queued then, so order is kept): small programs never start it.
    if (running || (size >= block_size / 2 && ensure_running())) {
        writes.push_back(write_job{fd, block, size});
        // Waking the thread costs the compiler a system call, some 50 us on
        // some virtual machines: it is woken once half the blocks wait, or
        // for a short one (the end of a listing).
        if (idle && (writes.size() >= wake_batch || size < block_size / 2)) work_ready.notify_one();
        return;
    }
    hold.unlock();
    write_all(fd, block, size);
    release_block(block);
}

void post_idle(bool (*step)(void*), void* arg) {
    std::unique_lock<std::mutex> hold(lock);
    if (ensure_running()) {
        idle_work.push_back(idle_job{step, arg});
        if (idle) work_ready.notify_one();
        return;
    }
    hold.unlock();
    while (step(arg)) {
    }
}

void drain() {
    std::unique_lock<std::mutex> hold(lock);
    if (idle) work_ready.notify_one();
    ++waiters;
    work_done.wait(hold, [] { return writes.empty() && !busy; });
    --waiters;
}

void stop() {
    {
        std::unique_lock<std::mutex> hold(lock);
        ending = true;
        work_ready.notify_one();
    }
    if (thread.joinable()) thread.join();
    std::unique_lock<std::mutex> hold(lock);
    running = false;
}

std::uint64_t written(int fd) {
    for (const file_record& r : records)
        if (r.fd.load(std::memory_order_acquire) == fd) return r.bytes.load(std::memory_order_acquire);
    return 0;
}

}  // namespace background

// ---- the stream buffer ----

void async_outbuf::hand_over() {
    if (pbase() == nullptr) return;
    std::size_t used = static_cast<std::size_t>(pptr() - pbase());
    char* block = pbase();
    setp(nullptr, nullptr);
    if (used > 0) background::post_write(fd, block, used);
    else background::release_block(block);
}

async_outbuf::int_type async_outbuf::overflow(int_type c) {
    hand_over();
    char* block = background::acquire_block();
    setp(block, block + background::block_size);
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize async_outbuf::xsputn(const char* s, std::streamsize n) {
    std::streamsize left = n;
    while (left > 0) {
        if (pptr() == epptr()) overflow(traits_type::eof());
        std::streamsize room = epptr() - pptr();
        std::streamsize k = left < room ? left : room;
        std::copy(s, s + k, pptr());
        pbump(static_cast<int>(k));
        s += k;
        left -= k;
    }
    return n;
}

int async_outbuf::sync() {
    hand_over();
    return 0;
}
