// The one compile path.  Every tool and test compiles through `compile`:
// minipas with its files, minipas-vm, the playground and the tests with text
// in memory.  It runs the parser once and catches every way a compile
// stops, so no exception leaves it.
#pragma once

#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "codegen/guards.h"
#include "debug/info.h"

// Puts the scanner, parse engine, actions, allocation, emitter, symbol table
// and storage map back to their state at process start, each through its
// own reset, and every guard on (the streams are left as they are).
void compiler_reset();

// How one compile runs; each option is off unless asked for, but the listings
// of compile_memory are kept.  A call names what it asks for:
// compile_memory(text, {.record_lines = true, .keep_listing = false}).
struct compile_options {
    // The plain translation: every guard off (codegen/guards.h).
    bool as_defined = false;
    // The result's `debug` gets the source line of each assembly line and
    // the noted lines (every subprogram's kind it gets always).
    bool record_lines = false;
    // The result's `debug` gets the storage of each scope.
    bool record_map = false;
    // compile_memory only: keeps the listings in the result; without it they
    // are dropped as they are written.
    bool keep_listing = true;
};

struct compilation {
    // 0, 1 for a compile error or a failed read or write, 2 for a fatal
    // scanner error.
    int status = 0;
    // The line for standard error, without its newline; empty on success.
    std::string report;
    // A compile error's parts: its message (without "Error:") and line; an
    // empty message and line 0 for any other stop.
    std::string message;
    int line = 0;
    // Where a compile error or the scanner's fatal error stopped the compile,
    // for the explanations (explain/explain.h): the line and the offset in
    // the source of the last token read (the scanner's fatal error: of the
    // place it stopped); for a syntax error the parse state and the token
    // code it could not take, otherwise state -1; for an undeclared name,
    // every name in scope.
    struct place {
        int line = 0;
        long long offset = 0;
        int state = -1;
        int token = 0;
        std::vector<std::string> names;
    } at;
    // Asked for with `record_lines` (and `record_map`): see compile_options.
    debug::info debug;
    // The texts, from compile_memory only.
    std::string assembly;
    std::string listing;
};

// Compiles the text read from `source`, sending the assembly to `assembly`
// and the listings to `listing`, after a reset.  Every line emitted before a
// stop reaches `assembly`, and every listing `listing`, before this returns.
// A buffer that fails a write ends the compile with status 1 and the
// driver's line for it.
compilation compile(std::streambuf& source, std::streambuf& assembly, std::streambuf& listing,
                    const compile_options& options = {});

// The same for a source held in memory, with the assembly and the listings
// (unless `options.keep_listing` is off) kept in the result.
compilation compile_memory(std::string_view source, const compile_options& options = {});
