// The driver: binds the source and output to the compiler's streams, runs the
// parser once, reports the first compile error, chooses the exit status.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "codegen/emit.h"
#include "lexer/lexer.h"
#include "main/background.h"
#include "main/streams.h"
#include "parser/parser.h"
#include "symtab/symtab.h"

namespace {

// The assembly and the listings are written by the helper thread while the
// compiler goes on.
int assembly_fd = -1;
async_outbuf assembly_buffer;
async_outbuf console_buffer{STDOUT_FILENO};
std::streambuf* saved_console = nullptr;

// Everything written to standard output so far is there.
void settle() {
    std::cout.flush();
    background::drain();
}

// The file was written over from its start: whatever an older, longer one
// held past the new text goes.  (Not a regular file: nothing to cut.)
void cut_assembly() {
    if (assembly_fd >= 0 && ftruncate(assembly_fd, static_cast<off_t>(background::written(assembly_fd))) != 0) {
    }
}

// A run ended by a signal (the listing's pipe closed early, an interrupt)
// leaves the file as a cut at the open would: what had been written, and
// nothing of an older file past it.  The signal then takes its course.
void cut_and_end(int sig) {
    cut_assembly();
    raise(sig);
}

void cut_on_signals() {
    for (int sig : {SIGHUP, SIGINT, SIGPIPE, SIGTERM}) {
        struct sigaction old {};
        // A signal the caller ignores stays ignored.
        if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
        struct sigaction cut {};
        cut.sa_handler = cut_and_end;
        sigemptyset(&cut.sa_mask);
        cut.sa_flags = SA_RESETHAND;
        sigaction(sig, &cut, nullptr);
    }
}

// Runs at every exit, the scanner's fatal one included: the output file then
// holds every line emitted before the stop, and standard output every listing.
void finish_output() {
    flush_output();
    outfile.flush();
    std::cout.flush();
    symtab.stop_offloading();
    background::stop();
    cut_assembly();
    if (saved_console) std::cout.rdbuf(saved_console);
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_NUMERIC, "C");
    if (argc >= 2) {
        infile_i.open(argv[1]);
        // A directory opens but cannot be read as a source.
        std::error_code ec;
        if (std::filesystem::is_directory(argv[1], ec)) infile_i.setstate(std::ios::failbit);
        infile.rdbuf(infile_i.rdbuf());
    }
    if (infile_i.fail()) {
        std::fputs("Error: cannot open input file \n", stderr);
        return 1;
    }
    // An existing file is not cut to nothing here but written over and cut
    // to length at exit: emptying a large file first costs more than
    // rewriting its pages, and a recompiled program's file is the usual one.
    assembly_fd = ::open(argc >= 3 ? argv[2] : "output.asm", O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (assembly_fd < 0) {
        std::fputs("Error: cannot open output file \n", stderr);
        return 1;
    }
    assembly_buffer.bind(assembly_fd);
    cut_on_signals();
    outfile.rdbuf(&assembly_buffer);
    saved_console = std::cout.rdbuf(&console_buffer);
    settle_console = settle;
    symtab.offload = background::post_idle;
    std::atexit(finish_output);
    try {
        parserparse();
    } catch (const error& e) {
        settle();
        std::fprintf(stderr, "Error:%s in line %d\n", e.message.c_str(), lineno);
        std::fflush(stderr);
        parserlex_destroy();
        return 1;
    }
    parserlex_destroy();
    return 0;
}
