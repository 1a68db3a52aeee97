// The driver: binds the source and output to the compiler's streams, runs the
// parser once, reports the first failure as one line on standard error and
// chooses the exit status.
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "codegen/emit.h"
#include "lexer/lexer.h"
#include "main/streams.h"
#include "parser/parser.h"
#include "symtab/symtab.h"

namespace {

// A standard descriptor the caller closed is opened on /dev/null, so that
// the output file never takes descriptor 1 or 2: a listing or an error line
// would land in the assembly.
void open_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF && open("/dev/null", O_RDWR) != fd) return;
}

int report(const std::string& line, int status) {
    std::fputs((line + "\n").c_str(), stderr);
    std::fflush(stderr);
    return status;
}

// Whether `path` names the file described by `source`.
bool same_file(const struct stat& source, const char* path) {
    struct stat out {};
    return stat(path, &out) == 0 && out.st_dev == source.st_dev && out.st_ino == source.st_ino;
}

// Sends on every line emitted and every listing; a write that fails throws
// std::ios_base::failure.
void finish_output() {
    flush_output();
    outfile.flush();
    outfile_i.close();
    if (outfile_i.fail()) outfile.setstate(std::ios::badbit);
    std::cout.flush();
}

}  // namespace

int main(int argc, char** argv) {
    open_standard_descriptors();
    std::setlocale(LC_NUMERIC, "C");
    // Standard input and output then get file buffers of their own, which
    // report a failed read or write as a file's do.
    std::ios::sync_with_stdio(false);
    infile.rdbuf(std::cin.rdbuf());

    struct stat source {};
    bool source_known = fstat(STDIN_FILENO, &source) == 0;
    if (argc >= 2) {
        infile_i.open(argv[1]);
        source_known = stat(argv[1], &source) == 0;
        // A directory opens but cannot be read as a source.
        if (source_known && S_ISDIR(source.st_mode)) infile_i.setstate(std::ios::failbit);
        infile.rdbuf(infile_i.rdbuf());
    }
    if (infile_i.fail()) return report("Error: cannot open input file ", 1);
    const char* output_name = argc >= 3 ? argv[2] : "output.asm";
    // Checked before the output is truncated, which would empty the source.
    if (source_known && S_ISREG(source.st_mode) && same_file(source, output_name))
        return report("Error: output file is the input file ", 1);
    outfile_i.open(output_name, std::ios::out | std::ios::trunc | std::ios::binary);
    if (outfile_i.fail()) return report("Error: cannot open output file ", 1);
    outfile.rdbuf(outfile_i.rdbuf());
    outfile.exceptions(std::ios::badbit);
    std::cout.exceptions(std::ios::badbit);

    int status = 0;
    std::string line;
    try {
        try {
            parserparse();
        } catch (const error& e) {
            status = 1;
            line = "Error:" + e.message + " in line " + std::to_string(lineno);
        } catch (const scanner_fatal_error& e) {
            status = 2;
            line = e.message;
        } catch (const input_failure&) {
            status = 1;
            line = "Error: cannot read input file ";
        }
        // The lines emitted before a stop reach the file before its report.
        finish_output();
    } catch (const std::ios_base::failure&) {
        status = 1;
        if (outfile.bad()) {
            line = "Error: cannot write output file ";
        } else {
            line = "Error: cannot write listing ";
            try {
                flush_output();
                outfile.flush();
            } catch (const std::ios_base::failure&) {
            }
        }
    }
    parserlex_destroy();
    return line.empty() ? status : report(line, status);
}
