#include "compiler/compile.h"

#include <ios>
#include <new>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "codegen/alloc.h"
#include "codegen/emit.h"
#include "errors/errors.h"
#include "lexer/lexer.h"
#include "main/streams.h"
#include "parser/actions.h"
#include "parser/parser.h"
#include "symtab/storage_map.h"
#include "symtab/symtab.h"

void compiler_reset() {
    reset_scanner();
    reset_parse_engine();
    reset_translation_state();
    reset_allocation();
    reset_emitter();
    reset_symbol_table();
    reset_storage_map();
    guard = guards{};
}

namespace {

// Binds the compiler's streams to the given buffers for one compile and
// puts the old ones back after it.
class bound_streams {
public:
    bound_streams(std::streambuf& source, std::streambuf& assembly, std::streambuf& listing)
        : in_(infile.rdbuf(&source)), out_(outfile.rdbuf(&assembly)),
          console_(compiler_console_output->rdbuf(&listing)), out_exceptions_(outfile.exceptions()),
          console_exceptions_(compiler_console_output->exceptions()) {
        outfile.exceptions(std::ios::badbit);
        compiler_console_output->exceptions(std::ios::badbit);
    }
    ~bound_streams() {
        outfile.exceptions(std::ios::goodbit);
        compiler_console_output->exceptions(std::ios::goodbit);
        outfile.clear();
        compiler_console_output->clear();
        infile.rdbuf(in_);
        outfile.rdbuf(out_);
        compiler_console_output->rdbuf(console_);
        outfile.exceptions(out_exceptions_);
        compiler_console_output->exceptions(console_exceptions_);
    }
    bound_streams(const bound_streams&) = delete;
    bound_streams& operator=(const bound_streams&) = delete;

private:
    std::streambuf* in_;
    std::streambuf* out_;
    std::streambuf* console_;
    std::ios::iostate out_exceptions_;
    std::ios::iostate console_exceptions_;
};

// Every line emitted so far, then every listing, to their buffers.
void finish_output() {
    flush_output();
    outfile.flush();
    compiler_console_output->flush();
}

void stopped(compilation& c, int status, std::string line) {
    c.status = status;
    c.report = std::move(line);
}

// Records where the compile stopped, for an explanation; only on that path.
void note_place(compilation& c, bool undeclared) {
    c.at.line = lineno;
    c.at.offset = token_offset();
    c.at.state = parse_error_state;
    c.at.token = parse_error_token;
    if (!undeclared) return;
    for (int i = 0; i < symtab.entrycount; ++i) {
        const entry& e = symtab[static_cast<unsigned>(i)];
        if (e.kind != ek_number && e.kind != ek_label && e.name_text) c.at.names.emplace_back(e.name());
    }
}

}  // namespace

compilation compile(std::streambuf& source, std::streambuf& assembly, std::streambuf& listing,
                    const compile_options& options) {
    compiler_reset();
    if (options.as_defined) guard = plain_translation();
    if (options.record_lines) start_line_record();
    if (options.record_map) start_storage_map();
    compilation c;
    {
        bound_streams bound(source, assembly, listing);
        try {
            try {
                parserparse();
            } catch (const error& e) {
                c.message = e.message;
                c.line = lineno;
                note_place(c, e.message.rfind(msg::undeclared_variable, 0) == 0);
                stopped(c, 1, error_line(e.message, lineno));
            } catch (const stop& s) {
                if (s.status == 2) note_place(c, false);
                stopped(c, s.status, s.line);
            } catch (const std::bad_alloc&) {
                c.message = msg::memory_exhausted;
                c.line = lineno;
                note_place(c, false);
                stopped(c, 1, error_line(msg::memory_exhausted, lineno));
            }
            // The lines emitted before a stop reach the file before its report.
            finish_output();
        } catch (const std::ios_base::failure&) {
            // A buffer in memory that could not grow went bad with the
            // memory exhausted, which stays the report.
            const bool memory = c.message == msg::memory_exhausted;
            if (!memory) {
                c.message.clear();
                c.line = 0;
            }
            if (memory) {
            } else if (outfile.bad()) {
                stopped(c, 1, msg::cannot_write_output);
            } else {
                // The listing failed: the assembly written so far still goes out.
                stopped(c, 1, msg::cannot_write_listing);
                try {
                    flush_output();
                    outfile.flush();
                } catch (const std::ios_base::failure&) {
                }
            }
        }
    }
    parserlex_destroy();
    discard_output();
    line_record lines = take_line_record();
    c.debug.lines = std::move(lines.lines);
    c.debug.notes = std::move(lines.notes);
    c.debug.scopes = take_storage_map();
    for (int i = 2; i < symtab.globalcount; ++i) {
        // Subprograms are global entries, kept when a body's local region
        // goes; read and write are the first two.
        const entry& e = symtab[static_cast<unsigned>(i)];
        if (e.kind == ek_procedure || e.kind == ek_function)
            c.debug.kinds[std::string(e.name())] =
                e.kind == ek_function ? debug::subprogram_kind::function : debug::subprogram_kind::procedure;
    }
    return c;
}

namespace {

// Reads a text held in memory, without copying it.
class view_buffer : public std::streambuf {
public:
    explicit view_buffer(std::string_view text) {
        char* p = const_cast<char*>(text.data());
        setg(p, p, p + text.size());
    }
};

// Takes what is written and keeps none of it.
class null_buffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

}  // namespace

compilation compile_memory(std::string_view source, const compile_options& options) {
    view_buffer in(source);
    std::stringbuf out(std::ios::out), console(std::ios::out);
    null_buffer dropped;
    compilation c = compile(in, out, options.keep_listing ? static_cast<std::streambuf&>(console) : dropped, options);
    c.assembly = std::move(out).str();
    c.listing = std::move(console).str();
    return c;
}
