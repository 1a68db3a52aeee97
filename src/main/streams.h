// The compiler's streams.  The rest of the compiler reads and writes only
// through the three pointers; the driver rebinds the plain streams `infile`
// and `outfile` to the buffers of its files.
#pragma once

#include <fstream>
#include <iostream>

extern std::ifstream infile_i;   // the source file, when one is named
extern std::ofstream outfile_i;  // the assembly file
extern std::ostream outfile;     // carries the assembly
extern std::istream infile;      // carries the source text

extern std::istream* const compiler_input_stream;    // -> infile
extern std::ostream* const compiler_output_stream;   // -> outfile
extern std::ostream* const compiler_console_output;  // -> standard output, for listings
