/*
 * Copies the source lines a message shows into the message, then formats a whole list of messages
 * as text. Since show_source keeps the lines as strings of their own, diagnostic_text works
 * without the source. The two depend on one order: the line at fault is stored last, because the
 * caret is drawn under the last line shown.
 */
#include "explain/diagnostic.h"

#include <algorithm>
#include <cstdio>

#include "explain/source_text.h"

std::string_view kind_word(diagnostic_kind k) {
    switch (k) {
    case diagnostic_kind::error: return "error";
    case diagnostic_kind::warning: return "warning";
    case diagnostic_kind::note: return "note";
    case diagnostic_kind::hint: return "hint";
    }
    return "";
}

void show_source(diagnostic& d, std::string_view source, int width, bool with_previous) {
    if (with_previous && d.line > 1) {
        std::string_view before = source_line(source, d.line - 1);
        if (before.find_first_not_of(" \t\r") != std::string_view::npos) d.shown.push_back({d.line - 1, std::string(before)});
    }
    d.shown.push_back({d.line, std::string(source_line(source, d.line))});
    d.caret_width = std::max(width, 1);
}

namespace {

void append_line(std::string& out, const shown_line& l) {
    char number[16];
    std::snprintf(number, sizeof number, "%5d | ", l.number);
    out.append(number).append(l.text) += '\n';
}

void append_caret(std::string& out, std::string_view text, int column, int width) {
    out += "      | ";
    // Tabs stay tabs, so the caret lines up under them as the line shows.
    for (int i = 0; i + 1 < column; ++i)
        out += static_cast<std::size_t>(i) < text.size() && text[static_cast<std::size_t>(i)] == '\t' ? '\t' : ' ';
    out += '^';
    // The width counts the '^' itself, so 5 gives '^' and four '~'; the max keeps a width below 1
    // from turning into a huge count in the conversion to size_t.
    out.append(static_cast<std::size_t>(std::max(width, 1) - 1), '~');
    out += '\n';
}

}  // namespace

std::string diagnostic_text(const std::vector<diagnostic>& all, std::string_view file) {
    std::string out;
    for (const diagnostic& d : all) {
        if (d.kind == diagnostic_kind::hint) {
            out.append("  hint: ").append(d.text) += '\n';
            continue;
        }
        out += join({file, ":", std::to_string(d.line), ":", std::to_string(d.column), ": ", kind_word(d.kind), ": ",
                     d.text, "\n"});
        for (const shown_line& l : d.shown) append_line(out, l);
        if (!d.shown.empty()) append_caret(out, d.shown.back().text, d.column, d.caret_width);
    }
    return out;
}
