#include "main/background.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <unistd.h>

namespace background {
namespace {

struct job {
    int fd;  // a write, or -1 for a task
    char* block;
    std::size_t size;
    void (*task)(void*);
    void* arg;
};

std::mutex lock;
std::condition_variable work_ready;  // the thread waits for jobs
std::condition_variable work_done;   // others wait for free blocks or an empty queue
std::deque<job> queue;
bool running = false;  // the thread is up
bool busy = false;     // it is running a job taken off the queue
bool ending = false;   // it should end once the queue is empty
bool failed_start = false;
std::thread thread;

std::vector<std::unique_ptr<char[]>> blocks;  // every block made, at most block_limit
std::vector<char*> free_blocks;
std::vector<int> failed_fds;  // touched only by whoever runs the jobs

void write_all(int fd, const char* p, std::size_t n) {
    if (std::find(failed_fds.begin(), failed_fds.end(), fd) != failed_fds.end()) return;
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            failed_fds.push_back(fd);
            return;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

void run(const job& j) {
    if (j.fd >= 0) write_all(j.fd, j.block, j.size);
    else j.task(j.arg);
}

void loop() {
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
        work_ready.wait(hold, [] { return !queue.empty() || ending; });
        if (queue.empty()) return;
        job j = queue.front();
        queue.pop_front();
        busy = true;
        hold.unlock();
        run(j);
        hold.lock();
        busy = false;
        if (j.fd >= 0) free_blocks.push_back(j.block);
        work_done.notify_all();
    }
}

// Starts the thread if it is not up; false when work must run inline.
bool ensure_running(std::unique_lock<std::mutex>&) {
    if (failed_start || ending) return false;
    try {
        thread = std::thread(loop);
        running = true;
    } catch (const std::system_error&) {
        failed_start = true;
    }
    return running;
}

// Queues `j`.  Work too small to be worth starting the thread for runs at
// once while the thread is not up (the queue is then empty: order is kept).
void post(const job& j, bool worth_thread) {
    std::unique_lock<std::mutex> hold(lock);
    if (!(running || (worth_thread && ensure_running(hold)))) {
        hold.unlock();
        run(j);
        hold.lock();
        if (j.fd >= 0) free_blocks.push_back(j.block);
        return;
    }
    queue.push_back(j);
    work_ready.notify_one();
}

}  // namespace

char* acquire_block() {
    std::unique_lock<std::mutex> hold(lock);
    if (free_blocks.empty() && blocks.size() < static_cast<std::size_t>(block_limit)) {
        blocks.emplace_back(new char[block_size]);
        return blocks.back().get();
    }
    work_done.wait(hold, [] { return !free_blocks.empty(); });
    char* b = free_blocks.back();
    free_blocks.pop_back();
    return b;
}

void release_block(char* block) {
    std::unique_lock<std::mutex> hold(lock);
    free_blocks.push_back(block);
    work_done.notify_all();
}

void post_write(int fd, char* block, std::size_t size) {
    post(job{fd, block, size, nullptr, nullptr}, size == block_size);
}

void post_task(void (*task)(void*), void* arg) { post(job{-1, nullptr, 0, task, arg}, true); }

void drain() {
    std::unique_lock<std::mutex> hold(lock);
    work_done.wait(hold, [] { return queue.empty() && !busy; });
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
