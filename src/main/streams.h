// The compiler's streams.  The rest of the compiler reads and writes only
// through the three pointers; the driver rebinds the plain streams `infile`
// and `outfile` to the buffers of its files.
#pragma once

#include <cstddef>
#include <fstream>
#include <iostream>
#include <streambuf>

extern std::ifstream infile_i;   // the source file, when one is named
extern std::ostream outfile;     // carries the assembly
extern std::istream infile;      // carries the source text

// A stream buffer that lends its put area: text is written in place, with no
// copy on its way to the file.
class lending_streambuf : public std::streambuf {
public:
    static constexpr std::size_t lend_limit = 4096;  // the most room one call lends
    // Room for `n` bytes (n at most lend_limit) at the put position.
    char* lend(std::size_t n) {
        if (static_cast<std::size_t>(epptr() - pptr()) < n) make_room();
        return pptr();
    }
    // The text from the put position up to `end` is written.
    void take(const char* end) { pbump(static_cast<int>(end - pptr())); }

protected:
    // Hands over the text so far and starts a put area of at least lend_limit.
    virtual void make_room() = 0;
};

// Set by the driver when the buffers of `outfile` and of the console lend
// room; text is then written straight into them.
extern lending_streambuf* assembly_lender;
extern lending_streambuf* console_lender;

extern std::istream* const compiler_input_stream;    // -> infile
extern std::ostream* const compiler_output_stream;   // -> outfile
extern std::ostream* const compiler_console_output;  // -> standard output, for listings

// Run before a message goes to standard error, so that everything written to
// standard output before it gets there first; set by the driver, whose
// output is written behind the compiler's back.
extern void (*settle_console)();
