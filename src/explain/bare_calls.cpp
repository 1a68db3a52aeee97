// read and write named alone as statements compile into calls of labels no
// program defines, so the machine could not load the program; the run
// refuses it first, naming the line.
#include "explain/explain.h"
#include "explain/source_text.h"
#include "parser/tokens.h"

std::vector<diagnostic> bare_read_write_calls(std::string_view source) {
    // Three tokens at a time: a program of any size costs no memory here.
    token_reader reader(source);
    source_token before = reader.next(), t = before, after = before;
    if (before.code != 0) t = reader.next();
    std::vector<diagnostic> out;
    for (; t.code != 0; before = t, t = after) {
        after = reader.next();
        bool statement = before.code == ';' || before.code == BEGIN || before.code == THEN || before.code == ELSE ||
                         before.code == DO;
        if (t.code != ID || !statement || after.code == '(') continue;
        const char* what = t.text == "write" ? "write needs the values to write in parentheses: write(x)"
                           : t.text == "read" ? "read needs the variables to read in parentheses: read(x)"
                                              : nullptr;
        if (!what) continue;
        diagnostic d(diagnostic_kind::error, t.line, t.column, what);
        show_source(d, source, static_cast<int>(t.text.size()));
        out.push_back(std::move(d));
    }
    return out;
}

std::string bare_read_write(std::string_view source, std::string_view file) {
    return diagnostic_text(bare_read_write_calls(source), file);
}

std::string read_write_hint(std::string_view name) {
    if (name == "write") return "write needs the values to write in parentheses: write(x)";
    if (name == "read") return "read needs the variables to read in parentheses: read(x)";
    return "";
}
