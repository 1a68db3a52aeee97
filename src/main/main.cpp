// The driver: binds the source and output to the compiler's streams, runs the
// parser once, reports the first compile error, chooses the exit status.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "codegen/emit.h"
#include "lexer/lexer.h"
#include "main/streams.h"
#include "parser/parser.h"
#include "symtab/symtab.h"

namespace {
// A larger buffer than the default for the assembly: fewer writes.
char output_buffer[1 << 16];
}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_NUMERIC, "C");
    // Runs at every exit, the scanner's fatal one included, before the
    // output file is flushed and closed: the file then holds every line
    // emitted before the stop.
    std::atexit(flush_output);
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
    outfile_i.rdbuf()->pubsetbuf(output_buffer, sizeof output_buffer);
    outfile_i.open(argc >= 3 ? argv[2] : "output.asm", std::ios::out | std::ios::trunc);
    if (outfile_i.fail()) {
        std::fputs("Error: cannot open output file \n", stderr);
        return 1;
    }
    outfile.rdbuf(outfile_i.rdbuf());
    try {
        parserparse();
    } catch (const error& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "Error:%s in line %d\n", e.message.c_str(), lineno);
        std::fflush(stderr);
        parserlex_destroy();
        return 1;
    }
    parserlex_destroy();
    return 0;
}
