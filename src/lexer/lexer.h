// The scanner: turns the text of compiler_input_stream into tokens, enters
// identifiers and numbers into the symbol table as it meets them, counts lines.
#pragma once

#include <string>

extern int lineno;             // current source line, from 1
extern const char* parsertext;  // text of the last match, NUL-terminated while its action runs
extern int parserleng;          // its length

// Returns the next token code (0 at end of input), its value in parserlval.
int parserlex();
// The column (from 1, in bytes) of the token being scanned or last returned.
// Worked out only when asked, after a compile stops, so scanning pays for no
// more than one store per line.
int token_column();
// Releases the input buffer; the next parserlex starts afresh (lineno is kept).
int parserlex_destroy();

