// Explanations for a student running a program: after a compile error, the
// place in the form editors read (FILE:LINE:COLUMN), the source line with a
// caret under the token at fault, what was found and what fits there, and a
// hint for the Pascal habit behind it; after a good compile, warnings for
// code that compiles into something other than it seems to say.
//
// Both are built after the compile, from its record of where it stopped
// (compiler/compile.h), the parse tables and the source text, so the compile
// itself does no work for them.
#pragma once

#include <string>
#include <string_view>

#include "compiler/compile.h"

// The lines that follow the compile's own report line, each ending in a
// newline; empty when the compile succeeded or stopped for another reason
// (a file that could not be read or written).
std::string explain(const compilation& c, std::string_view source, std::string_view file);

// One line "FILE:LINE:COLUMN: warning: TEXT" for each piece of code in a
// program that compiled which does not do what it seems to say.
std::string warnings(std::string_view source, std::string_view file);

// A program calling read or write without arguments ('write;') compiles, into
// a call the machine cannot load: for each such call, an error line with its
// place and what to write, the source line and a caret; empty when none.
std::string bare_read_write(std::string_view source, std::string_view file);

// What read or write needs, said for a call of either without arguments;
// empty for another name.
std::string read_write_hint(std::string_view name);
