// The assembly a compile wrote, line by line as the playground shows it:
// what each line is (a label, an instruction and its operands, its
// comment), the subprogram it belongs to, the subprogram a call enters, and
// the source lines a line step or a breakpoint can stop at.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "debug/info.h"

namespace debug {

struct code_line {
    std::string label;     // the label a label line defines, "" otherwise
    std::string op;        // the mnemonic without its suffix, "" for a label line
    char suffix = 0;       // 'i', 'r' or 0
    std::string text;      // the line without its indent, comment and trailing blanks
    std::string comment;   // from its ';' on, "" for none
    std::vector<std::string> operands;  // as written, "#BP-8", "*BP+12", "4"
    std::string scope;     // the subprogram it belongs to, "" for the main program
    std::string callee;    // the subprogram a call line calls, "" otherwise
    int source = 0;        // 0 for none
};

// Each line of `assembly`, with its source line from `d.lines`.  A
// subprogram's lines run from its own label (one of `d.kinds`) to the next
// subprogram's label or the main program's, the one the first line jumps
// to.
std::vector<code_line> read_code(std::string_view assembly, const info& d);

// The subprogram each line of `assembly` calls, "" for a line that is not
// a call: what a run needs of read_code, without the rest.
std::vector<std::string> callees(std::string_view assembly);

// Whether a step of the instruction on assembly line `line` (from 1) may
// be a line step's stop: one on a source line, other than the enter that
// makes a frame (charged to the subprogram's last line, though it runs
// first) and the opening jump to the main program (charged to the heading,
// though the program starts after it).
bool may_stop(const code_line& c, int line);

// The source lines, ascending, that hold an instruction a step may stop at.
std::vector<int> stop_lines(const std::vector<code_line>& code);

}  // namespace debug
