// minipas-vm: loads an assembly file written by minipas and runs it, or
// compiles a PROG.pas in this process and runs that.
// Exit status: the program's 0, 2 for a bad command line or unreadable file,
// 3 for a file that does not load or a run that ends in an error, 130 for a
// run stopped by Ctrl-C; from source, minipas's status for a source it cannot
// open or compile.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <new>
#include <string>

#include <signal.h>
#include <unistd.h>

#include "compiler/compile.h"
#include "errors/errors.h"
#include "explain/explain.h"
#include "port/files.h"
#include "vm/options.h"
#include "vm/run.h"

namespace {

// The whole file, or its first `most` bytes; false when it cannot be opened
// or a read fails.  An empty file reads fine: whether it is a program is the
// loader's business.
bool read_file(const std::string& path, std::string& text, std::size_t most = std::string::npos) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[1 << 16];
    std::size_t n;
    while (text.size() < most && (n = std::fread(buf, 1, std::min(sizeof buf, most - text.size()), f)) > 0)
        text.append(buf, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool write_file(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

// Ctrl-C: the run stops at its next look at the flag and says where it
// was.  The handler is reset by its first call, so a second Ctrl-C ends a
// run that is waiting for input.
volatile std::sig_atomic_t interrupted = 0;

void on_interrupt(int) { interrupted = 1; }

void stop_on_interrupt(vm::run_settings& settings) {
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    settings.config.interrupt = &interrupted;
}

// Takes what is written and keeps none of it.
class null_buffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Keeps what is written in a string.  Unlike a std::stringbuf, which turns a
// failed allocation into a failed write (the compile would then report an
// output file it cannot write), it lets std::bad_alloc through, so that the
// compile reports its memory exhausted at the line it was reading.
class memory_buffer : public std::streambuf {
public:
    std::string take() { return std::move(text_); }

protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) text_.push_back(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        text_.append(s, static_cast<std::size_t>(n));
        return n;
    }

private:
    std::string text_;
};

// Compiles in this process, reading the source as minipas does (a source
// without end stops where minipas stops), writes the files asked for (what
// there is of them, even after a compile error, as minipas leaves them),
// then runs.
int run_source(std::istream& source, const vm::options& opt, const vm::run_settings& settings) {
    memory_buffer assembly, listing;
    null_buffer dropped;
    // The storage map only for --trace and the checks, which name cells with
    // it; with --check, nothing runs, so neither the assembly (unless asked
    // for) nor its lines are kept: the memory stays that of minipas's compile.
    const bool runs = !opt.check;
    compilation c = compile(*source.rdbuf(),
                            runs || !opt.asm_out.empty() ? static_cast<std::streambuf&>(assembly) : dropped,
                            opt.listing_out.empty() ? static_cast<std::streambuf&>(dropped) : listing,
                            {.as_defined = opt.as_defined,
                             .record_lines = runs,
                             .record_map = runs && (settings.trace || settings.checked)});
    c.assembly = assembly.take();
    c.listing = listing.take();
    for (auto [path, text] : {std::pair{&opt.asm_out, &c.assembly}, std::pair{&opt.listing_out, &c.listing}}) {
        if (!path->empty() && !write_file(*path, *text)) {
            std::cerr << "minipas-vm: cannot write " << *path << '\n';
            return 2;
        }
    }
    // The explanations read the source again, from its file, only now that
    // the compile is over.
    std::string text;
    if (c.status != 0) {
        std::cerr << c.report << '\n';
        std::string().swap(c.assembly);  // not run: its memory goes to the explanation
        std::string().swap(c.listing);
        // No further than the compile read, and the rest of that line: a
        // source without end stops where the compile stopped.
        std::size_t most = static_cast<std::size_t>(std::max(0LL, c.at.offset)) + (1 << 16);
        try {
            if (read_file(opt.file, text, most)) std::cerr << explain(c, text, opt.file);
        } catch (const std::bad_alloc&) {
            // The compiler's line stands alone.
        }
        return c.status;
    }
    const bool read = read_file(opt.file, text);
    try {
        if (!opt.no_warnings && read) std::cerr << warnings(text, opt.file);
    } catch (const std::bad_alloc&) {
        // Advice only: the program runs without it.
    }
    // Refused before anything runs: the machine would not load it.
    if (std::string bare = read ? bare_read_write(text, opt.file) : ""; !bare.empty()) {
        std::cerr << bare;
        return 3;
    }
    std::string().swap(text);
    std::cerr.flush();
    if (opt.check) return 0;
    try {
        return vm::run_compiled(c.assembly, c.debug, std::cin, std::cout, std::cerr, settings);
    } catch (const std::bad_alloc&) {
        std::cerr << "Runtime error: out of memory\n";
        return 3;
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    // A write past the file size limit then fails, and is reported, instead
    // of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    vm::options opt;
    try {
        opt = vm::parse_options(argc, argv);
        // One file, one writer: the program's output or an error line would
        // land in the middle of the file written.
        for (auto [path, flag] : {std::pair{&opt.asm_out, "--asm"}, std::pair{&opt.listing_out, "--listing"}}) {
            if (path->empty()) continue;
            if (same_file(STDOUT_FILENO, path->c_str()))
                throw vm::stop{std::string(flag) + " names the file of standard output"};
            if (same_file(STDERR_FILENO, path->c_str()))
                throw vm::stop{std::string(flag) + " names the file of standard error"};
        }
    } catch (const vm::stop& e) {
        std::cerr << "minipas-vm: " << e.message << '\n' << vm::usage_text;
        return 2;
    }
    if (opt.help) {
        std::cout << vm::usage_text;
        return 0;
    }

    vm::run_settings settings;
    settings.config = opt.config;
    settings.trace = opt.trace;
    settings.stats = opt.stats;
    settings.checked = !opt.unchecked;
    stop_on_interrupt(settings);
    std::string text;
    if (opt.source()) {
        // As minipas says it: a trailing space and no file name.
        std::ifstream source(opt.file, std::ios::binary);
        if (!source || is_directory(opt.file.c_str())) {
            std::cerr << msg::cannot_open_input << '\n';
            return 1;
        }
        // Checked before anything is written, which would destroy the source.
        for (const std::string* out : {&opt.asm_out, &opt.listing_out}) {
            if (!out->empty() && same_file(opt.file.c_str(), out->c_str())) {
                std::cerr << msg::output_is_input << '\n';
                return 1;
            }
        }
        return run_source(source, opt, settings);
    }
    if (!read_file(opt.file, text)) {
        std::cerr << "minipas-vm: cannot read " << opt.file << '\n';
        return 2;
    }

    return vm::run_assembly(text, std::cin, std::cout, std::cerr, settings);
}
