// The details a call error's own line leaves out, read from the source:
// which parameter and argument differ and how, how many of each there are,
// and which subprogram was used as a value.
#include "explain/call_details.h"

#include "errors/errors.h"
#include "explain/declarations.h"
#include "parser/tokens.h"

namespace {

bool is(const source_token& t, char c) { return t.text.size() == 1 && t.text[0] == c; }

// Zero takes the plural as well: "0 arguments", "1 argument".
std::string plural(std::size_t n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// Argument i runs from token first[i] to token last[i], both included, so the two vectors grow
// together.
struct call {
    std::size_t name = 0;                    // the called name's token
    std::vector<std::size_t> first, last;  // each argument's tokens
};

// The call whose ')' is the last at or before token `stop`.
bool call_before(const token_list& t, std::size_t stop, call& c) {
    std::size_t close = stop + 1;
    // The condition decrements even when it fails, so with no ')' found `close` wraps to the
    // largest value, which the size test below turns into a false return.
    while (close-- > 0 && !is(t[close], ')')) {
    }
    if (close >= t.size()) return false;
    int depth = 0;
    std::size_t open = close;
    for (;; --open) {
        // Walking left, closers raise the depth and openers lower it. In f(a[i], g(x)) it goes 1,
        // 2, 1, 2, 1 and reaches 0 at the '(' after f, which ends the walk.
        if (is(t[open], ')') || is(t[open], ']')) ++depth;
        else if ((is(t[open], '(') || is(t[open], '[')) && --depth == 0) break;
        if (open == 0) return false;
    }
    if (open == 0 || t[open - 1].code != ID) return false;
    c.name = open - 1;
    std::size_t from = open + 1;
    depth = 0;
    for (std::size_t k = open + 1; k <= close; ++k) {
        if (is(t[k], '(') || is(t[k], '[')) ++depth;
        else if ((is(t[k], ')') || is(t[k], ']')) && depth > 0) --depth;
        else if (depth == 0 && (is(t[k], ',') || k == close)) {
            // An empty stretch is no argument, so f() gives a count of 0.
            if (k > from) {
                c.first.push_back(from);
                c.last.push_back(k - 1);
            }
            from = k + 1;
        }
    }
    return true;
}

std::string text_of(const token_list& t, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t k = from; k <= to; ++k) {
        // Tokens that touch stay joined and a wider gap shrinks to one space: "a   +b" reads "a
        // +b".
        if (k > from && t[k - 1].column + static_cast<int>(t[k - 1].text.size()) != t[k].column) out += ' ';
        out.append(t[k].text);
    }
    return out;
}

}  // namespace

// Works backwards from token `stop`: the two argument errors take the call closed by the last ')'
// there, the value error the nearest misused subprogram name. Another message, or a source where
// no such place or declaration is found, gives an empty detail.
call_detail explain_call(const std::string& message, const token_list& t, std::size_t stop) {
    declarations d = read_declarations(t);
    const declared_subprogram* in = d.around(stop);
    call c;
    if (message == msg::parameter_mismatch || message == msg::wrong_argument_count) {
        if (!call_before(t, stop, c)) return {};
        const source_token& name = t[c.name];
        const declared_subprogram* s = d.subprogram(name.text);
        if (!s) return {};
        std::string kind = s->function ? "function" : "procedure";
        std::string who = join({kind, " '", name.text, "'"});
        if (message == msg::wrong_argument_count) {
            std::string have = s->parameters.empty() ? who + " has no parameters"
                                                     : who + " has " + plural(s->parameters.size(), "parameter");
            return {name, have + ", but the call gives " + plural(c.first.size(), "argument"),
                    "give one argument for each parameter, in the order of its header"};
        }
        // Pairs are compared only as far as the shorter list goes, and the first that does not fit
        // is the one reported.
        for (std::size_t i = 0; i < c.first.size() && i < s->parameters.size(); ++i) {
            const declared_name& p = s->parameters[i];
            std::string argument = text_of(t, c.first[i], c.last[i]);
            // Only an argument of a single name token is looked up as a variable. One such as a[i]
            // spans several tokens, so `v` stays null and it counts as a value.
            const declared_name* v =
                c.first[i] == c.last[i] && t[c.first[i]].code == ID ? d.variable(t[c.first[i]].text, in) : nullptr;
            std::string has = v ? type_words(v->type) : t[c.first[i]].code == NUM && c.first[i] == c.last[i] ? "a number" : "a value";
            // An array parameter needs an array variable with the same element type and both
            // bounds equal, so 1..5 does not fit 1..10. A number parameter refuses only a whole
            // array; real against integer is not reported.
            bool fits = p.type.array ? v && v->type.array && v->type.real == p.type.real &&
                                           v->type.low == p.type.low && v->type.high == p.type.high
                                     : !(v && v->type.array);
            if (fits) continue;
            std::string line = join({"parameter '", p.token.text, "' of ", kind, " '", name.text, "' is ",
                                     type_words(p.type), ", but the argument '", argument, "' is ", has});
            return {t[c.first[i]], line,
                    p.type.array ? "an array goes only to a parameter of the same bounds and element type"
                                 : "an array parameter takes a whole array; a number parameter one element, a[i]"};
        }
        return {};
    }
    if (message != msg::value_of_subprogram) return {};
    // The nearest name before the stop that names a procedure inside an
    // expression, or a function given a value outside its own body.
    for (std::size_t k = std::min(stop, t.size() - 1) + 1; k-- > 0;) {
        const source_token& n = t[k];
        const declared_subprogram* s = n.code == ID ? d.subprogram(n.text) : nullptr;
        if (!s) continue;
        // The token before a name tells whether the name starts a statement; 0 stands for none
        // before it.
        int before = k > 0 ? t[k - 1].code : 0;
        bool statement = before == ';' || before == BEGIN || before == THEN || before == ELSE || before == DO;
        bool assigned = k + 1 < t.size() && t[k + 1].code == ASSIGNOP;
        // A function's name assigned inside its own body sets the result, so that use is passed
        // over and the search goes on to earlier names.
        if (s->function && assigned && d.around(k) != s)
            return {n, join({"function '", n.text, "' is given a value outside its own body"}),
                    join({"only the body of '", n.text, "' sets its result, with '", n.text, " := ...'"})};
        // A procedure name that starts a statement and is not assigned to is an ordinary call, so
        // it is passed over too.
        if (!s->function && (!statement || assigned))
            return {n, join({"procedure '", n.text, "' is used as a value, but a procedure gives none"}),
                    "call it as a statement, or make it a function that sets its result"};
    }
    return {};
}
