// The compiler's own work on one program, without its files: compiles the
// program again and again in memory, its assembly and listings counted and
// dropped, and prints the fastest pass.  The fastest of many passes is what
// the code costs when the machine does not get in the way, so two builds can
// be compared pass for pass (run them in turn, more than once).
//
//     bench_inmemory PROGRAM.pas [PASSES]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>

#include "compiler/compile.h"

namespace {

// Counts what is written and keeps none of it.
class counting_sink : public std::streambuf {
public:
    counting_sink() { setp(room, room + sizeof room); }
    std::size_t total() const { return counted + static_cast<std::size_t>(pptr() - pbase()); }

protected:
    int_type overflow(int_type c) override {
        counted += static_cast<std::size_t>(pptr() - pbase());
        setp(room, room + sizeof room);
        if (!traits_type::eq_int_type(c, traits_type::eof())) sputc(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char*, std::streamsize n) override {
        counted += static_cast<std::size_t>(n);
        return n;
    }

private:
    char room[1 << 16];
    std::size_t counted = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: bench_inmemory PROGRAM.pas [PASSES]\n", stderr);
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "bench_inmemory: cannot open %s\n", argv[1]);
        return 2;
    }
    std::stringstream text;
    text << file.rdbuf();
    const std::string source = text.str();
    const int passes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    double best = 0;
    std::size_t bytes = 0;
    for (int i = 0; i < passes; ++i) {
        counting_sink assembly, listing;
        auto start = std::chrono::steady_clock::now();
        std::stringbuf in(source, std::ios::in);
        compilation c = compile(in, assembly, listing);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (c.status != 0) {
            std::fprintf(stderr, "%s\n", c.report.c_str());
            return 1;
        }
        best = i == 0 ? seconds : std::min(best, seconds);
        bytes = assembly.total() + listing.total();
    }
    std::printf("fastest of %d passes: %.2f ms (%zu bytes of assembly and listings)\n", passes, best * 1e3, bytes);
    return 0;
}
