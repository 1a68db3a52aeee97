/*
 * Matches the tokens around an error against habits from fuller Pascal dialects and other
 * languages, and returns one sentence of advice, or an empty string when nothing fits.
 * `syntax_hint` is an ordered chain in which the first match wins, so narrow tests must stay ahead
 * of broader ones. The other two entry points work on an undeclared name: one looks it up among
 * builtins this language lacks, the other searches the known names for a close spelling.
 */
#include "explain/hints.h"

#include <algorithm>

#include "explain/explain.h"
#include "parser/tokens.h"

namespace {

// Changes ASCII capitals only and leaves other bytes alone, independent of the locale.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c | 0x20);
    return out;
}

// True when `b` starts in the column just after `a` ends, as with '(' at column 5 and '*' at
// column 6. This tells a two-character sign from two separate tokens.
bool touching(const source_token& a, const source_token& b) {
    return a.line == b.line && a.column + static_cast<int>(a.text.size()) == b.column;
}

bool is(const source_token& t, char c) { return t.text.size() == 1 && t.text[0] == c; }

bool has(const std::vector<int>& set, int code) { return std::find(set.begin(), set.end(), code) != set.end(); }

// Tokens that start or end a condition or an expression as a whole.
bool expression_boundary(int code) {
    return code == IF || code == WHILE || code == THEN || code == DO || code == ';' || code == ASSIGNOP ||
           code == BEGIN || code == ELSE || code == ',' || code == RELOP;
}

}  // namespace

// `at` must index a real token. `expected` holds token codes, not terminal numbers, and may be
// empty: `explain` passes an empty list for errors that are not syntax errors, and then only the
// rules that look at tokens alone can match.
std::string syntax_hint(const token_list& tokens, std::size_t at, const std::vector<int>& expected) {
    // Stands in for a neighbour beyond either end of the list, so the rules below need no range
    // checks.
    const source_token none;
    const source_token& found = tokens[at];
    const source_token& prev = at > 0 ? tokens[at - 1] : none;
    const source_token& before = at > 1 ? tokens[at - 2] : none;
    const source_token& next = at + 1 < tokens.size() ? tokens[at + 1] : none;
    std::string word = lower(found.text);

    // The parse may have stopped on either character of the pair, so both positions are tested.
    if ((is(found, '(') && is(next, '*') && touching(found, next)) || (is(found, '*') && is(prev, '(') && touching(prev, found)))
        return "comments are written { ... }, on one line";
    if (is(found, '/') && ((is(next, '/') && touching(found, next)) || (is(prev, '/') && touching(prev, found))))
        return "there are no '//' comments: write { ... }";
    if (is(found, '\'') || is(found, '"')) return "there are no strings: write prints numbers only";
    if (is(found, '!')) return "'not equal' is written '<>'";
    // The length test keeps word operators such as 'div' out; `x += y` matches at the '+'.
    if ((found.code == SIGN || found.code == MULOP) && found.text.size() == 1 && is(next, '=') && touching(found, next))
        return "there is no '" + std::string(found.text) + "=': write 'x := x " + std::string(found.text) + " y'";
    if (is(found, '*') && is(prev, '*') && touching(prev, found))
        return "there is no power operator '**': multiply, x * x, or use a loop";
    if (is(found, '=') && (prev.code == INTEGER || prev.code == REAL))
        return "a declaration gives no starting value: assign it at the start of the body";
    // The token before the name must be one that a statement can follow. In `if x = 5` it is 'if',
    // so a genuine comparison gets no such hint.
    if (is(found, '=') && prev.code == ID && (before.code == ';' || before.code == BEGIN || before.code == THEN ||
                                             before.code == ELSE || before.code == DO))
        return "an assignment is written ':=' ('=' compares)";
    if (found.code == RELOP) {
        // A comparison after 'and' or 'or' of the same condition.
        int depth = 0;
        // Walks back through the same bracket level. In `x < 0 or x > 9`, stopped at '>', it
        // passes x and meets 'or', so the hint applies. In `(x < 0) or (x > 9)` it meets the '('
        // at depth 0 first and leaves. An earlier comparison does not end the walk, though other
        // boundaries do.
        for (std::size_t k = at; k-- > 0;) {
            const source_token& t = tokens[k];
            if (is(t, ')')) ++depth;
            else if (is(t, '(') && depth-- == 0) break;
            else if (depth == 0 && (t.code == OR || (t.code == MULOP && t.value == 4)))
                return "'and' and 'or' bind before comparisons: write (x > 0) and (x < 10)";
            else if (depth == 0 && expression_boundary(t.code) && t.code != RELOP) break;
        }
    }
    // `x := 1; else` may be reported at the ';' or at the 'else', hence the two rules.
    if (found.code == ';' && next.code == ELSE) return "no ';' before 'else': it ends the 'if' statement";
    if (found.code == ELSE && prev.code == ';') return "no ';' before 'else': it ends the 'if' statement";
    if (found.code == END && prev.code == ';') return "';' separates statements: none after the last one, before 'end'";
    // With ']' among what fits, the comma stands inside an index, as in `a[i, j]`.
    if (found.code == ',' && has(expected, ']'))
        return "an array has one index: keep a table in one array, at row * width + column";
    // Must come before the next rule, which matches any name and would advise a bare call, the
    // very form read and write cannot have.
    if (is(found, ')') && is(prev, '(') && before.code == ID && !read_write_hint(before.text).empty())
        return read_write_hint(before.text);
    if (is(found, ')') && is(prev, '(') && before.code == ID)
        return "a subprogram without parameters is called by its name alone: '" + std::string(before.text) + "', not '" +
               std::string(before.text) + "()'";
    // A number fits but a name does not, which sets an array bound apart from an expression, where
    // both would fit.
    if (found.code == ID && has(expected, NUM) && !has(expected, ID))
        return "array bounds are numbers: give the largest size the program needs, as in array [1..100]";
    // Applies to `2.` but not to `2.5.`, whose number already has a point; the hint for the former
    // suggests 2.0.
    if (is(found, '.') && prev.code == NUM && touching(prev, found) && prev.text.find_first_of(".eE") == std::string_view::npos)
        return join({"a real needs a digit after the point: ", prev.text, ".0"});
    // 'begin' fits but 'function' does not, so an enclosing header has been read and its body is
    // due.
    if ((found.code == FUNCTION || found.code == PROCEDURE) && has(expected, BEGIN) && !has(expected, FUNCTION)) {
        // The header this one stands in.
        std::string_view outer;
        // Stops at k = 1 so that `tokens[k - 1]` stays in range. The nearest header going
        // backwards is the enclosing one.
        for (std::size_t k = at; k-- > 1;)
            if ((tokens[k - 1].code == FUNCTION || tokens[k - 1].code == PROCEDURE) && tokens[k].code == ID) {
                outer = tokens[k].text;
                break;
            }
        return join({"subprograms cannot be nested: declare '", next.text, "' on its own, before '", outer, "'"});
    }
    // Subprograms fit here but 'var' no longer does, so the place for globals has passed.
    if (found.code == VAR && has(expected, FUNCTION) && !has(expected, VAR))
        return "variables are declared before the subprograms: move this 'var' above the first procedure or function";
    if (found.code == ':') {
        // Inside the parentheses of a write.
        int depth = 0;
        // Finds the innermost bracket still open. For `write(f(a):5)` the inner pair raises depth
        // to 1 and brings it back to 0, and the next '(' is the one after 'write'. Any other name
        // there ends the search without a hint.
        for (std::size_t k = at; k-- > 0;) {
            if (is(tokens[k], ')')) ++depth;
            else if (is(tokens[k], '(') && depth-- == 0) {
                if (k > 0 && tokens[k - 1].text == "write") return "write takes no width: write(x)";
                break;
            }
        }
    }
    // As with a name used for a bound, the absence of ID among the expected codes rules out an
    // ordinary expression, where a sign would call for different advice.
    if (found.code == SIGN && has(expected, NUM) && !has(expected, ID))
        return "array bounds are numbers without a sign: start at 0 and shift the index";
    if (found.code == SIGN && (prev.code == MULOP || prev.code == SIGN || prev.code == OR))
        return "a sign cannot follow an operator: write x * (-3)";
    // Matches `(var x: integer)` and a later `; var y: real`, where a parameter name was due.
    if (found.code == VAR && has(expected, ID) && (is(prev, '(') || is(prev, ';')))
        return "leave out 'var': every parameter is passed by address already";
    if (found.code == VAR && prev.code == VAR) return "write 'var' once before each group";
    // The tokenizer gives this word the code of an ordinary name, so it is recognised by its text,
    // in any letter case.
    if (found.code == ID && word == "const") return "there is no 'const': use a variable, assigned at the start";
    // 'integer' fits only where a type is due, so whatever name stands here was meant as one.
    if (found.code == ID && has(expected, INTEGER)) {
        if (word == "boolean") return "there is no 'boolean': use integer, with 1 for true and 0 for false";
        return "the types are 'integer' and 'real', and arrays of them";
    }
    // Typical of a second group on its own line, `b: real;`, below `var a: integer;`.
    if (found.code == ID && found.at_line_start && has(expected, VAR))
        return "write 'var' before every group: 'var " + std::string(found.text) + ": ...;'";
    // From here on the found token is ignored: a single possible continuation is enough to choose
    // the advice.
    if (expected.size() == 1 && expected[0] == ELSE)
        return "every 'if' has an 'else': write 'else begin end' when there is nothing to do";
    if (expected.size() == 1 && expected[0] == THEN) return "an if condition ends with 'then'";
    if (expected.size() == 1 && expected[0] == DO) return "a while condition ends with 'do'";
    return "";
}

// Only a whole-word match counts, ignoring case, so "WriteLn" is found and "writel" is not.
std::string missing_builtin(std::string_view name) {
    struct builtin { const char* name; const char* instead; };
    static const builtin table[] = {
        {"writeln", "use write: it ends every value with a new line"},
        {"readln", "use read: it takes numbers separated by blanks or lines"},
        {"sqrt", "write it as a function, or compare squares: d * d <= n"},
        {"sqr", "multiply: x * x"},
        {"abs", "use an if: if x < 0 then y := -x else y := x"},
        {"halt", "let the program reach its last 'end.', with the rest under an if"},
        {"exit", "let the subprogram reach its 'end', with the rest under an if"},
        {"eof", "read a count first, then that many numbers"},
        {"true", "use an integer, with 1 for true and 0 for false"},
        {"false", "use an integer, with 1 for true and 0 for false"},
        {"for", "use a 'while' loop with a counter"},
        {"repeat", "use a 'while' loop: its condition is tested before each pass"},
        {"until", "use a 'while' loop: its condition is tested before each pass"},
        {"case", "use nested 'if ... then ... else'"},
        {"maxint", "write the number 2147483647"},
    };
    std::string l = lower(name);
    for (const builtin& b : table)
        if (l == b.name) return b.instead;
    return "";
}

namespace {

// Counts the insertions, deletions and replacements that turn `a` into `b`, keeping a single row
// of the table. "cout" to "count" costs 1; two swapped letters, as in "cuont", cost 2.
std::size_t edit_distance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diag = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The old value must be saved before it is overwritten, because it is the diagonal
            // neighbour of the next column.
            std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diag = up;
        }
    }
    return row[b.size()];
}

}  // namespace

// Ranks candidates by 0 for a difference in case alone, otherwise by edits plus one, so a
// case-only match beats any misspelling. Among equals the one latest in `names` wins, since the
// walk runs backwards and only a strictly smaller distance replaces the best.
std::string nearest_name(std::string_view name, const std::vector<std::string>& names) {
    std::string best;
    std::size_t best_distance = 0;
    std::string l = lower(name);
    // Close enough: one edit in a short name, two in a longer one.
    std::size_t limit = name.size() <= 4 ? 1 : 2;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        const std::string& candidate = *it;
        // The name itself, empty entries and those starting with '$' are not offered.
        if (candidate == name || candidate.empty() || candidate[0] == '$') continue;
        std::string lc = lower(candidate);
        std::size_t d = lc == l ? 0 : edit_distance(l, lc) + 1;
        // The added one matches the shift in `d`: for "totl" the limit is 1, and "total", one edit
        // away, has d = 2 and is kept. One-letter candidates are dropped, as nearly any short name
        // would be close to them.
        if (d > limit + 1 || lc.size() < 2) continue;
        if (best.empty() || d < best_distance) {
            best = candidate;
            best_distance = d;
        }
    }
    return best;
}
