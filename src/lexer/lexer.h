// The scanner: turns the text of compiler_input_stream into tokens, enters
// identifiers and numbers into the symbol table as it meets them, counts lines.
#pragma once

#include <string>

extern int lineno;             // current source line, from 1
extern const char* parsertext;  // text of the last match, NUL-terminated while its action runs
extern int parserleng;          // its length

// Returns the next token code (0 at end of input), its value in parserlval.
int parserlex();
// The offset in the whole input (from 0, in bytes) of the token being
// scanned or last returned.  Its column is worked out from the source text
// after a compile stops, so scanning keeps no column at all.
long long token_offset();
// Releases the input buffer; the next parserlex starts afresh (lineno is kept).
int parserlex_destroy();
// Puts the scanner back to its state at start: no input buffered, line 1.
void reset_scanner();

