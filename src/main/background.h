// The driver's helper thread: it writes the output files, and touches fresh
// memory for the compiler while no write waits.  Writes run in the order
// they were handed over, so every file receives its bytes in order.  The
// thread starts on the first work that is worth it; if it cannot start, work
// runs at once on the caller's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <streambuf>

namespace background {

constexpr std::size_t block_size = std::size_t{1} << 16;  // bytes per write
constexpr int block_limit = 32;  // blocks in use at once; a full queue makes the writer wait

// A block to fill, waiting while all of them are queued.
char* acquire_block();
// Gives back a block not written.
void release_block(char* block);
// Queues the write of `size` bytes of `block` to `fd`; the block is reused
// after the write.  The thread starts for a block at least half full.
void post_write(int fd, char* block, std::size_t size);
// Queues work that must not hold up the output: `step(arg)` runs again and
// again, whenever no write waits, until it returns false.  The thread
// starts for it.
void post_idle(bool (*step)(void*), void* arg);
// Returns once every queued write is done.
void drain();
// Finishes all queued work and ends the thread; later work runs on the
// caller's thread.
void stop();
// Bytes written to `fd` so far; whole once the writes are drained.  Safe in
// a signal handler.
std::uint64_t written(int fd);

}  // namespace background

// An output stream buffer whose full blocks are written by the helper thread.
// Flushing queues what is buffered; it does not wait for the write.  Write
// errors end the writing to that file, as they do for a file stream.
class async_outbuf : public std::streambuf {
public:
    explicit async_outbuf(int fd = -1) : fd(fd) {}
    async_outbuf(const async_outbuf&) = delete;
    async_outbuf& operator=(const async_outbuf&) = delete;
    // Writes to `new_fd` from now on.
    void bind(int new_fd) { fd = new_fd; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    int fd;
    void hand_over();
};
