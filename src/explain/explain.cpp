#include "explain/explain.h"

#include <algorithm>
#include <optional>

#include "errors/errors.h"
#include "explain/call_details.h"
#include "explain/expected.h"
#include "explain/hints.h"
#include "explain/source_text.h"
#include "parser/tokens.h"

namespace {

using diagnostics = std::vector<diagnostic>;

// An error at line, column with its source line, `width` bytes under the
// caret, and the line before when `with_previous`; then its hint, if any.
diagnostics error_at(std::string_view source, int line, int column, std::string text, int width,
                     const std::string& hint, bool with_previous = false) {
    diagnostics out;
    out.emplace_back(diagnostic_kind::error, line, column, std::move(text));
    show_source(out.back(), source, width, with_previous);
    if (!hint.empty()) out.emplace_back(diagnostic_kind::hint, line, column, hint);
    return out;
}

// The column (from 1, in bytes) of an offset in the source.
int column_of(std::string_view source, long long offset) {
    std::size_t at = static_cast<std::size_t>(std::clamp<long long>(offset, 0, static_cast<long long>(source.size())));
    std::size_t start = at == 0 ? 0 : source.rfind('\n', at - 1);
    start = start == std::string_view::npos ? 0 : (at == 0 ? 0 : start + 1);
    return static_cast<int>(at - start) + 1;
}

// The column of the '{' whose comment runs past the end of `line`.
int open_comment_column(std::string_view source, int line) {
    std::string_view text = source_line(source, line);
    int open = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (open == 0 && text[i] == '{') open = static_cast<int>(i) + 1;
        else if (open != 0 && text[i] == '}') open = 0;
    }
    return open;
}

// A comment that held a '{' of its own ends at the first '}', leaving the
// rest of it as code: said when `found` lies in that rest.
std::string nested_comment(std::string_view source, const source_token& found) {
    std::string_view text = source_line(source, found.line);
    std::size_t open = std::string_view::npos;
    bool inner = false;
    for (std::size_t i = 0; i < text.size() && static_cast<int>(i) + 1 < found.column; ++i) {
        if (text[i] == '{') {
            inner = open != std::string_view::npos;
            if (!inner) open = i;
        } else if (text[i] == '}' && open != std::string_view::npos) {
            if (inner)
                return "comments do not nest: the '}' at column " + std::to_string(i + 1) +
                       " closed the one opened at line " + std::to_string(found.line) + ", column " +
                       std::to_string(open + 1);
            open = std::string_view::npos;
        }
    }
    return "";
}

// The column of the first token on the line of tokens[k].
int indent_of(const token_list& tokens, std::size_t k) {
    while (k > 0 && !tokens[k].at_line_start) --k;
    return tokens[k].column;
}

// The 'begin' before tokens[at] that has no 'end': one whose 'end' is
// indented like an outer 'begin' (that 'end' was meant for the outer one),
// else the innermost still open.  None when every 'begin' is closed.
std::optional<source_token> open_begin(const token_list& tokens, std::size_t at) {
    std::vector<std::size_t> open;
    for (std::size_t k = 0; k < at && k < tokens.size(); ++k) {
        if (tokens[k].code == BEGIN) open.push_back(k);
        if (tokens[k].code != END || open.empty()) continue;
        std::size_t top = open.back();
        open.pop_back();
        if (!tokens[k].at_line_start || indent_of(tokens, top) == tokens[k].column) continue;
        for (std::size_t outer : open)
            if (indent_of(tokens, outer) == tokens[k].column) return tokens[top];
    }
    if (open.empty()) return std::nullopt;
    return tokens[open.back()];
}

void add_begin_note(diagnostics& out, std::string_view source, const std::optional<source_token>& begin) {
    if (!begin) return;
    out.emplace_back(diagnostic_kind::note, begin->line, begin->column, "this 'begin' has no 'end'");
    show_source(out.back(), source, 5);
}

diagnostics explain_syntax(const compilation& c, int column, std::string_view source) {
    const parse_tables& t = language_tables();
    token_list tokens(source);
    std::size_t at = 0;
    while (at < tokens.size() && !(tokens[at].line == c.at.line && tokens[at].column == column)) ++at;
    if (c.at.token == 0 || at == tokens.size()) at = tokens.size() - 1;
    const source_token found = tokens[at];

    // A token missing at the end of the line before: the parse, replayed,
    // stops at the found token, would take the missing one there, and then
    // the found one.
    replay_stop r = replay(t, tokens);
    if (r.token == at && found.at_line_start && at > 0) {
        for (char missing : {';', 'e'}) {
            int code = missing == 'e' ? int{END} : int{missing};
            std::vector<int> stack = r.stack;
            if (!would_shift(t, stack, t.terminal_of(code)) || !would_shift(t, stack, t.terminal_of(found.code)))
                continue;
            const source_token& last = tokens[at - 1];
            int end = last.column + static_cast<int>(last.text.size());
            std::string what = missing == 'e' ? "'end'" : "';'";
            diagnostics out =
                error_at(source, last.line, end, "missing " + what + " at the end of line " + std::to_string(last.line), 1,
                         missing == 'e' ? "every 'begin' needs its 'end'"
                                        : "';' separates one statement or declaration from the next");
            if (missing == 'e') add_begin_note(out, source, open_begin(tokens, at));
            return out;
        }
    }

    // What would be taken where the replayed parse stopped, before the
    // engine's default reductions narrowed it; the engine's own state when
    // the replay stopped elsewhere.
    std::vector<int> expected =
        r.token == at ? viable_terminals(t, r.stack) : expected_terminals(t, c.at.state);
    std::vector<int> codes;
    for (int term : expected) codes.push_back(t.terminal_code[static_cast<std::size_t>(term)]);
    std::string what = "the end of the file";
    if (found.code != 0) what.assign("'").append(found.text).append("'");
    std::string hint = nested_comment(source, found);
    if (hint.empty()) hint = syntax_hint(tokens, at, codes);
    // An 'end' wanted at the end of the program: name the 'begin' it closes.
    bool end_wanted = std::find(codes.begin(), codes.end(), int{END}) != codes.end() &&
                      ((found.code == '.' && at > 0 && tokens[at - 1].code == END) || found.code == 0);
    diagnostics out = error_at(source, found.line, found.column,
                               "found " + what + " where " + expected_phrase(t, expected) + " was expected",
                               static_cast<int>(found.text.size()), hint, true);
    if (end_wanted) add_begin_note(out, source, open_begin(tokens, at));
    return out;
}

}  // namespace

diagnostics explanation(const compilation& c, std::string_view source) {
    if (c.status == 2 && c.at.line > 0) {
        int column = open_comment_column(source, c.at.line);
        if (column == 0) return {};
        return error_at(source, c.at.line, column,
                        "comment opened at line " + std::to_string(c.at.line) + ", column " + std::to_string(column) +
                            " does not close on its line",
                        1, "a comment is { ... } on one line: close it, and open another on the next");
    }
    if (c.status != 1 || c.message.empty()) return {};
    int column = column_of(source, c.at.offset);
    if (c.at.state >= 0) return explain_syntax(c, column, source);

    std::size_t width = 1;
    std::string message = c.message;
    std::string hint;
    std::string_view undeclared = msg::undeclared_variable;
    if (c.message.rfind(undeclared, 0) == 0) {
        std::string name = c.message.substr(undeclared.size());
        width = name.size();
        std::string instead = missing_builtin(name);
        std::string near = nearest_name(name, c.at.names);
        bool case_only = !near.empty() && std::equal(near.begin(), near.end(), name.begin(), name.end(), [](char x, char y) {
            return (x | 0x20) == (y | 0x20);
        });
        message = "'" + name + "' is not declared";
        if (case_only) {
            hint = "did you mean '" + near + "'? names are case-sensitive";
        } else if (!instead.empty()) {
            message = "this language has no " + name;
            hint = instead;
        } else if (!near.empty()) {
            hint = "did you mean '" + near + "'?";
        }
        source_token here;
        here.line = c.at.line;
        here.column = column;
        if (std::string nested = nested_comment(source, here); !nested.empty()) hint = nested;
    } else {
        // Another error at a token: the habit behind it, if one fits ('x = 5'
        // reads as a call of x).
        token_list tokens(source);
        std::size_t stop = 0;
        for (std::size_t k = 0; k + 1 < tokens.size(); ++k) {
            if (tokens[k].line > c.at.line || (tokens[k].line == c.at.line && tokens[k].column > column)) break;
            stop = k;
            if (tokens[k].line != c.at.line || tokens[k].column != column) continue;
            width = std::max<std::size_t>(tokens[k].text.size(), 1);
            hint = syntax_hint(tokens, k, {});
            std::string nested = nested_comment(source, tokens[k]);
            if (!nested.empty()) hint = nested;
        }
        // A call's error said in full, at the argument or name at fault.
        call_detail d = explain_call(c.message, tokens, stop);
        if (d.at)
            return error_at(source, d.at->line, d.at->column, d.text, static_cast<int>(d.at->text.size()), d.hint);
    }
    return error_at(source, c.at.line, column, message, static_cast<int>(width), hint);
}

std::string explain(const compilation& c, std::string_view source, std::string_view file) {
    return diagnostic_text(explanation(c, source), file);
}
