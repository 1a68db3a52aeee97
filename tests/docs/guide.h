// Reads the programs, their inputs and expected results, and the table of
// Pascal habits out of docs/language.md, so the tests check the guide itself.
//
// The guide's conventions:
// - A fenced block whose info string starts with "pascal" is a program.
//   "pascal habit=N" is the program of habit N of the table, "pascal fix=N"
//   its fixed form; any other pascal block is an ordinary program.
// - Blocks tagged "input", "output", "listing", "asm", "error" or "runtime"
//   belong to the program block before them: its standard input, what it
//   prints when run, the compiler's listing, the assembly file, the
//   compiler's error line, the error line and call chain a checked run
//   stops with (its "output" is then what it wrote first).
// - A table row whose first cell is a number N is habit N:
//   | N | habit | `error line` | `the line it names` | `explanation` `hint` | fix |
//   The explanation is what minipas-vm adds after the error line: its
//   first line without the file name ("LINE:COLUMN: error: ..."), then its
//   hint line without the leading blanks, when it has one.
//   The line it names is the text of that line of the habit's program with
//   its leading and trailing blanks removed, or "none" when the error names
//   no line.
//   A habit that compiles and fails as it runs has a "Runtime error: ..."
//   line, the one a checked run of minipas-vm stops with, and in place of
//   the explanation the first line of the call chain after it, trimmed.
// Blocks with any other tag (sh, text, ...) are not read.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace guide {

struct program {
    int line = 0;  // line of the opening fence in the guide
    std::string source;
    std::map<std::string, std::string> attached;  // "input", "output", ... to the block's text
};

struct habit_row {
    int line = 0;
    std::string error;  // the exact line the compiler writes on standard error
    std::string named;  // the text of the line it names, or "none"
    std::string explains;  // minipas-vm's first explanation line, after "FILE:"
    std::string hint;      // its hint line, trimmed, or empty
};

struct document {
    std::vector<program> programs;  // ordinary programs, in guide order
    std::map<int, program> habits, fixes;
    std::map<int, habit_row> rows;
    std::vector<std::string> problems;  // layout mistakes, each with its guide line
};

document read(const std::string& text);

}  // namespace guide
