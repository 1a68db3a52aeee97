// Whole-compiler state, for running more than one compilation in a process.
#pragma once

#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

// Puts every global of the scanner, parser, actions, emitter and symbol table
// back to its state at process start (the streams are left as they are).
void compiler_reset();

// A subprogram the source declared.
struct subprogram {
    std::string name;
    bool function = false;
};

// One compilation of `source` held in memory, after a reset: the exit status
// the driver would give (0, 1, or 2 for a fatal scanner error), the assembly,
// the listings, and the report line without its newline.
struct compilation {
    int status = 0;
    std::string assembly;
    std::string listing;
    std::string report;
    // Asked for with `record_lines`: the source line of each assembly line,
    // lines[i] for line i+1, or 0 for a line that has none.
    std::vector<int> lines;
    // Every subprogram declared, in the order of the source (not read, write).
    std::vector<subprogram> subprograms;
};
// Without `keep_listing` the listings are dropped as they are written.
compilation compile_memory(std::string_view source, bool record_lines = false, bool keep_listing = true);

// The same run with the assembly and the listings sent to the given stream
// buffers (`assembly` and `listing` of the result stay empty), and the
// source line of each assembly line recorded in `lines` when it is given.
compilation compile_to(std::string_view source, std::streambuf& assembly, std::streambuf& listing,
                       std::vector<int>* lines = nullptr);
