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
#include <vector>

#include "compiler/compile.h"
#include "explain/diagnostic.h"

// The messages that follow the compile's own report line: an error, its
// hint and a note where one fits; none when the compile succeeded or
// stopped for another reason (a file that could not be read or written).
std::vector<diagnostic> explanation(const compilation& c, std::string_view source);

// A warning for each piece of code in a program that compiled which does not
// do what it seems to say, in the order of their places.
std::vector<diagnostic> warning_messages(std::string_view source);

// A program calling read or write without arguments ('write;') compiles, into
// a call the machine cannot load: for each such call, an error at it saying
// what to write, with its source line; none when there is no such call.
std::vector<diagnostic> bare_read_write_calls(std::string_view source);

// Each of those as the lines minipas-vm prints (diagnostic_text), the source
// named `file`.
std::string explain(const compilation& c, std::string_view source, std::string_view file);
std::string warnings(std::string_view source, std::string_view file);
std::string bare_read_write(std::string_view source, std::string_view file);

// What read or write needs, said for a call of either without arguments;
// empty for another name.
std::string read_write_hint(std::string_view name);
