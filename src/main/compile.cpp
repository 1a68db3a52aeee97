/*
 * Runs one compilation at a time on process-wide state: the globals are reset, the shared streams
 * are pointed at the caller's buffers, the parser runs, and the streams get their old buffers
 * back. The in-memory variant then reads the symbol table, which stays filled until the next
 * reset. Since all runs share these globals, two must not overlap.
 */
#include "main/compile.h"

#include <sstream>

#include "main/streams.h"
#include "parser/parser.h"
#include "symtab/symtab.h"

#include "codegen/alloc.h"
#include "codegen/emit.h"
#include "lexer/lexer.h"
#include "parser/actions.h"
#include "parser/shared.h"
#include "parser/tokens.h"

void reset_translation_state() {
    global = true;
    addmode = false;
    decl.clear();
    declentry = entry{};
    startlabel = 0;
    params.clear();
    compoundstack.clear();
    arguments.clear();
    argument_lists.clear();
    labsuffix = tempsuffix = minaddr = lastminaddr = 0;
    generatemem = false;
    storage.clear();
    discard_output();
}

void compiler_reset() {
    parserlex_destroy();
    // parserlex_destroy leaves the line count alone, so it is set back here.
    lineno = 1;
    parserlval = 0;
    parserchar = no_token;
    reset_translation_state();
    symtab.clear();
}

compilation compile_to(std::string_view source, std::streambuf& assembly, std::streambuf& listing,
                       std::vector<int>* lines) {
    compiler_reset();
    linerecord = lines;
    std::istringstream in{std::string(source)};
    // Giving a stream a new buffer also clears its state bits, including the end-of-file bit the
    // scanner set in an earlier run.
    std::streambuf* saved_in = infile.rdbuf(in.rdbuf());
    std::streambuf* saved_out = outfile.rdbuf(&assembly);
    std::streambuf* saved_console = compiler_console_output->rdbuf(&listing);
    compilation c;
    try {
        parserparse();
    } catch (const error& e) {
        c.status = 1;
        c.report = "Error:" + e.message + " in line " + std::to_string(lineno);
    } catch (const scanner_fatal_error& e) {
        c.status = 2;
        c.report = e.message;
    }
    parserlex_destroy();
    // Comes before outfile gets its old buffer back, so text written here still reaches
    // `assembly`, even after an error.
    flush_output();
    linerecord = nullptr;
    infile.rdbuf(saved_in);
    outfile.rdbuf(saved_out);
    compiler_console_output->rdbuf(saved_console);
    return c;
}

namespace {

// Takes what is written and keeps none of it.
class null_buffer : public std::streambuf {
protected:
    // Returning eof would count as a failed write and set the stream's badbit.
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

}  // namespace

compilation compile_memory(std::string_view source, bool record_lines, bool keep_listing) {
    std::stringbuf out(std::ios::out), console(std::ios::out);
    null_buffer dropped;
    std::vector<int> lines;
    compilation c = compile_to(source, out, keep_listing ? static_cast<std::streambuf&>(console) : dropped,
                               record_lines ? &lines : nullptr);
    c.lines = std::move(lines);
    c.assembly = out.str();
    // Stays empty when the listing went to `dropped`.
    c.listing = console.str();
    // Subprograms are global entries, kept when a body's local region goes;
    // read and write are the first two.
    for (int i = 2; i < symtab.globalcount; ++i) {
        const entry& e = symtab[static_cast<unsigned>(i)];
        if (e.kind == ek_procedure || e.kind == ek_function)
            c.subprograms.push_back({std::string(e.name()), e.kind == ek_function});
    }
    return c;
}
