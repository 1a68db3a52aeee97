// The driver: opens the source and the output, compiles through the one
// compile path, prints the report line and chooses the exit status.
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "errors/errors.h"
#include "compiler/compile.h"
#include "port/files.h"
#include "main/streams.h"

namespace {

// A standard descriptor the caller closed is opened on /dev/null, so that
// the output file never takes descriptor 0, 1 or 2: the source would be read
// from it, or a listing or an error line would land in the assembly.
void open_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF && open("/dev/null", O_RDWR) != fd) return;
}

int report(const std::string& line, int status) {
    std::fputs((line + "\n").c_str(), stderr);
    std::fflush(stderr);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    open_standard_descriptors();
    // A write past the file size limit then fails, and is reported, instead
    // of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    std::setlocale(LC_NUMERIC, "C");
    // Standard input and output then get file buffers of their own, which
    // report a failed read or write as a file's do.
    std::ios::sync_with_stdio(false);
    infile.rdbuf(std::cin.rdbuf());

    // "--as-defined", before the files, asks for the plain translation.
    compile_options options;
    if (argc >= 2 && std::string(argv[1]) == "--as-defined") {
        options.as_defined = true;
        --argc;
        ++argv;
    }
    const char* source_name = argc >= 2 ? argv[1] : nullptr;
    if (source_name) {
        infile_i.open(source_name);
        // A directory opens but cannot be read as a source.
        if (is_directory(source_name)) infile_i.setstate(std::ios::failbit);
        infile.rdbuf(infile_i.rdbuf());
    }
    if (infile_i.fail()) return report(msg::cannot_open_input, 1);
    const char* output_name = argc >= 3 ? argv[2] : "output.asm";
    // Checked before the output is truncated, which would empty the source.
    if (source_name ? same_file(source_name, output_name) : same_file(STDIN_FILENO, output_name))
        return report(msg::output_is_input, 1);
    // One file, one writer: the listings or the error line would land in
    // the middle of the assembly.
    if (same_file(STDOUT_FILENO, output_name)) return report(msg::output_is_stdout, 1);
    if (same_file(STDERR_FILENO, output_name)) return report(msg::output_is_stderr, 1);
    outfile_i.open(output_name, std::ios::out | std::ios::trunc | std::ios::binary);
    if (outfile_i.fail()) return report(msg::cannot_open_output, 1);

    compilation c = compile(*infile.rdbuf(), *outfile_i.rdbuf(), *std::cout.rdbuf(), options);
    outfile_i.close();
    if (outfile_i.fail() || c.report == msg::cannot_write_output) {
        // The file keeps the lines written whole before the failure.
        cut_to_whole_lines(output_name);
        return report(msg::cannot_write_output, 1);
    }
    return c.report.empty() ? c.status : report(c.report, c.status);
}
