// Warnings about a function's own names: a parameter it assigns to, which
// is the caller's variable, and a local or parameter named like the
// function, which hides its result.
#include <set>

#include "explain/warning_list.h"
#include "parser/tokens.h"

namespace {

bool is(const source_token& t, char c) { return t.text.size() == 1 && t.text[0] == c; }

// The name at `k` is assigned to: 'x :=', 'x[...] :=', or a variable in the
// parentheses of a read.
bool assigned_at(const token_list& t, std::size_t k) {
    std::size_t next = k + 1;
    if (next < t.size() && is(t[next], '[')) {
        int depth = 0;
        for (; next < t.size() && t[next].code != 0; ++next) {
            if (is(t[next], '[')) ++depth;
            else if (is(t[next], ']') && --depth == 0) break;
        }
        ++next;
    }
    if (next < t.size() && t[next].code == ASSIGNOP) return true;
    // read(a, b[i]): the name directly after '(' or ',' of a read.
    if (k < 2 || !(is(t[k - 1], '(') || is(t[k - 1], ','))) return false;
    int depth = 0;
    for (std::size_t i = k - 1; i > 0; --i) {
        if (is(t[i], ')') || is(t[i], ']')) ++depth;
        else if (is(t[i], '(') || is(t[i], '[')) {
            if (depth-- == 0) return is(t[i], '(') && t[i - 1].text == "read";
        } else if (depth == 0 && !is(t[i], ',') && t[i].code != ID && t[i].code != NUM) {
            // Only names and numbers and their commas lie between a read's
            // '(' and its arguments; anything else is another expression.
            if (t[i].code != SIGN && t[i].code != MULOP) return false;
        }
    }
    return false;
}

}  // namespace

void warn_subprograms(const token_list& tokens, const declarations& d, warning_list& out) {
    for (const declared_subprogram& s : d.subprograms) {
        if (!s.function) continue;
        std::string_view own = s.name.text;
        for (const auto* names : {&s.parameters, &s.locals})
            for (const declared_name& n : *names)
                if (n.token.text == own)
                    out.add(n.token, join({"'", own, "' here hides the result of function '", own, "': '", own,
                                            " := ...' sets this variable, not the result; give it another name"}));
        // Procedures are left alone: changing a parameter is how they hand
        // results back.
        std::set<std::string_view> warned;
        for (std::size_t k = s.body; k < s.body_end && k < tokens.size(); ++k) {
            const source_token& t = tokens[k];
            if (t.code != ID || warned.count(t.text) || !assigned_at(tokens, k)) continue;
            const declared_name* v = d.variable(t.text, &s);
            bool parameter = false;
            for (const declared_name& p : s.parameters) parameter = parameter || &p == v;
            if (!parameter) continue;
            warned.insert(t.text);
            out.add(t, join({"every parameter is passed by address: this changes the caller's variable passed as '",
                             t.text, "'; copy it into a local and change that"}));
        }
    }
}
