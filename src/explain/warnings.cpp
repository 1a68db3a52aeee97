// Warnings: a light scan of the tokens of a program that compiled, for code
// that compiles into something other than it seems to say.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "explain/explain.h"
#include "explain/source_text.h"
#include "explain/warning_list.h"
#include "parser/tokens.h"

namespace {

// Makes one forward pass over the tokens, then three further scans, and returns what they found in
// source order. The pass tracks scope with a few locals: a subprogram header opens a local scope,
// and the 'end' matching its first 'begin' closes it and settles whether a function's result was
// set. Comparisons and calls are checked by looking around from the current token without moving
// it. Every scan adds to the same warning list, which is sorted and emptied once, after the last
// of them.
bool is(const source_token& t, char c) { return t.text.size() == 1 && t.text[0] == c; }
// 'or' has a token code of its own, but 'and' shares MULOP with the multiplying operators, so its
// value must be tested too.
bool and_or(const source_token& t) { return t.code == OR || (t.code == MULOP && t.value == 4); }

// The integer the scanner makes of a literal: saturated at 2^63-1, then its
// low 32 bits.
bool outside_32_bits(std::string_view digits, std::int32_t& taken) {
    // 4294967297 is 2^32 + 1, so `taken` becomes 1 and the result is true; 2147483648 becomes
    // -2147483648. `taken` is left unset when a real is met.
    std::uint64_t v = 0;
    constexpr std::uint64_t top = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    for (char c : digits) {
        if (c < '0' || c > '9') return false;  // a real
        unsigned d = static_cast<unsigned>(c - '0');
        // Tests before multiplying, so v * 10 + d cannot pass `top`. Once v is `top` it stays
        // there whatever digits follow, and its low 32 bits read as -1.
        v = v > (top - d) / 10 ? top : v * 10 + d;
    }
    taken = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    return v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
}

// Holds references only, so the token list and the warning list must outlive it.
struct scanner {
    const token_list& tokens;
    warning_list& out;

    void warn(const source_token& t, const std::string& text) { out.add(t, text); }

    // An 'and' or 'or' directly in an operand of the comparison at k: it is
    // applied first, whatever the spacing says.
    void comparison(std::size_t k) {
        // Walks one operand outward from the comparison and stops at the first 'and' or 'or'
        // outside nested brackets. In `a < b and c` the walk right passes b and reports 'and'; in
        // `(a < b) and c` it meets the closing parenthesis first and reports nothing.
        auto look = [&](std::size_t i, int step) {
            int depth = 0;
            // A step of -1 becomes the largest size_t, and adding that wraps round to i - 1.
            for (; i < tokens.size(); i += static_cast<std::size_t>(step)) {
                const source_token& t = tokens[i];
                int code = t.code;
                // Going left, a closing bracket is the one that opens a nested group, so the pairs
                // swap with the direction.
                if (is(t, step > 0 ? '(' : ')') || is(t, step > 0 ? '[' : ']')) ++depth;
                else if (is(t, step > 0 ? ')' : '(') || is(t, step > 0 ? ']' : '[')) {
                    // At depth 0 this bracket encloses the comparison itself, so the operand ends
                    // here.
                    if (depth-- == 0) return;
                } else if (depth == 0 && and_or(t)) {
                    warn(t, join({"'", t.text, "' is applied before the comparison '", tokens[k].text, "': put the comparison in parentheses"}));
                    return;
                } else if (depth == 0 && (code == 0 || code == ';' || code == ',' || code == ASSIGNOP || code == IF ||
                                          code == WHILE || code == THEN || code == DO || code == ELSE ||
                                          code == BEGIN || code == END || code == RELOP)) {
                    return;
                }
                // Without this the walk left would wrap past token 0 to a huge index; the walk
                // right starts at 1 or more and never gets here.
                if (i == 0) return;
            }
        };
        if (k > 0) look(k - 1, -1);
        look(k + 1, 1);
    }

    void run() {
        // The keys are views into the source text, which must stay alive during the scan.
        std::map<std::string_view, int> global_names, local_names;  // name -> line first declared
        std::set<std::string_view> subprograms;
        bool in_sub = false;
        int depth = 0;  // begin ... end nesting in a subprogram's body
        std::optional<source_token> function;
        bool assigned = false;
        int read_depth = 0;  // inside the parentheses of a read
        auto declare = [&](const source_token& t) {
            auto& names = in_sub ? local_names : global_names;
            // emplace keeps the existing entry, so a third declaration still names the line of the
            // first.
            auto [it, fresh] = names.emplace(t.text, t.line);
            if (!fresh)
                warn(t, join({"'", t.text, "' is declared again in this scope (first at line ", std::to_string(it->second), "): the later declaration replaces it"}));
        };
        for (std::size_t k = 0; k < tokens.size(); ++k) {
            const source_token& t = tokens[k];
            const source_token& next = k + 1 < tokens.size() ? tokens[k + 1] : tokens.back();
            std::int32_t taken = 0;
            if (t.code == NUM && outside_32_bits(t.text, taken))
                warn(t, join({t.text, " is outside 32 bits: it is taken as ", std::to_string(taken)}));
            if (t.code == RELOP) comparison(k);
            if (t.code == VAR) {
                // Stops at the ':' so that nothing in the type is taken for a declared name.
                for (++k; k < tokens.size() && tokens[k].code != ':' && tokens[k].code != 0; ++k)
                    if (tokens[k].code == ID) declare(tokens[k]);
                continue;
            }
            if ((t.code == FUNCTION || t.code == PROCEDURE) && next.code == ID) {
                if (in_sub) continue;
                in_sub = false;
                // Must come before in_sub is set: the subprogram's name belongs to the global
                // scope, its parameters to the local one.
                declare(next);
                subprograms.insert(next.text);
                in_sub = true;
                // Two subprograms may use the same local name without a warning.
                local_names.clear();
                depth = 0;
                function.reset();
                if (t.code == FUNCTION) function = next;
                assigned = false;
                read_depth = 0;
                ++k;
                // Parameters: the names before each ':' in the parentheses.
                if (k + 1 < tokens.size() && is(tokens[k + 1], '(')) {
                    bool naming = true;
                    // In `(a, b: integer; c: real)` a and b are declared, ':' turns naming off and
                    // ';' turns it on again for c. The list is consumed here, so the checks below
                    // don't see it.
                    for (k += 2; k < tokens.size() && !is(tokens[k], ')') && tokens[k].code != 0; ++k) {
                        if (tokens[k].code == ':') naming = false;
                        else if (tokens[k].code == ';') naming = true;
                        else if (naming && tokens[k].code == ID) declare(tokens[k]);
                    }
                }
                continue;
            }
            if (in_sub && t.code == BEGIN) ++depth;
            // depth drops only at an 'end' inside a subprogram; inner blocks bring it back to 1 or
            // more, and 0 is the end of the body.
            if (in_sub && t.code == END && --depth == 0) {
                if (function && !assigned)
                    warn(*function, join({"function '", function->text, "' never assigns its result: give it one with '", function->text, " := ...'"}));
                in_sub = false;
                function.reset();
            }
            // The extra ++k steps over the read's own '(', which is already counted in the 1.
            if (t.code == ID && t.text == "read" && is(next, '(')) read_depth = 1, ++k;
            else if (read_depth > 0 && is(t, '(')) ++read_depth;
            else if (read_depth > 0 && is(t, ')')) --read_depth;
            // Reading into the function's name sets its result just as ':=' does.
            if (function && t.code == ID && t.text == function->text && (next.code == ASSIGNOP || read_depth > 0))
                assigned = true;
            // A variable in parentheses as an argument is still passed by address.
            if (t.code == ID && subprograms.count(t.text) && is(next, '(')) {
                int level = 0;
                for (std::size_t i = k + 1; i < tokens.size() && tokens[i].code != 0; ++i) {
                    const source_token& a = tokens[i];
                    if (is(a, '(') || is(a, '[')) ++level;
                    else if (is(a, ')') || is(a, ']')) {
                        if (--level == 0) break;
                    }
                    // Only level 1 belongs to this call. Arguments of a nested call are checked
                    // when the main loop reaches that call, since k does not move here.
                    bool starts_argument = level == 1 && (is(a, '(') ? i == k + 1 : is(a, ','));
                    // The token after the inner ')' must end the argument: `f((x), y)` is
                    // reported, `f((x) + 1)` is not, as that is an expression.
                    if (starts_argument && i + 4 < tokens.size() && is(tokens[i + 1], '(') && tokens[i + 2].code == ID &&
                        is(tokens[i + 3], ')') && (is(tokens[i + 4], ',') || is(tokens[i + 4], ')')))
                        warn(tokens[i + 1], join({"(", tokens[i + 2].text, ") is still passed by address: the call can change ", tokens[i + 2].text}));
                }
            }
        }
    }
};

}  // namespace

std::vector<diagnostic> warning_list::take() {
    // Stable, so warnings at the same place stay in the order they were found.
    std::stable_sort(entries.begin(), entries.end(), [](const diagnostic& a, const diagnostic& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    return std::exchange(entries, {});
}

std::vector<diagnostic> warning_messages(std::string_view source) {
    token_list tokens(source);
    warning_list found;
    scanner s{tokens, found};
    s.run();
    // The order of the scans matters only for warnings at the same place, but take() must come
    // after them all.
    declarations d = read_declarations(tokens);
    warn_subprograms(tokens, d, found);
    warn_divisions(tokens, d, found);
    warn_indentation(tokens, found);
    return found.take();
}

std::string warnings(std::string_view source, std::string_view file) {
    return diagnostic_text(warning_messages(source), file);
}
