// Warnings about statements: an integer division whose value is meant as a
// real, and a loop or branch body of one statement followed by a line
// indented as if it were part of it.
#include "explain/warning_list.h"
#include "parser/tokens.h"

namespace {

bool is(const source_token& t, char c) { return t.text.size() == 1 && t.text[0] == c; }

bool real_literal(std::string_view text) { return text.find_first_of(".eE") != std::string_view::npos; }

// The types of expressions as the compiler gives them (an operation is real
// when an operand is), noting the integer divisions whose value goes on
// into the result unchanged but for integer arithmetic.
class typer {
public:
    typer(const token_list& t, const declarations& d, warning_list& out) : t_(t), d_(d), out_(out) {}

    struct value {
        bool real = false;
        std::vector<std::size_t> divisions;  // token indices of '/' and 'div'
    };

    // The expression from token `k`; `k` is left after it.
    value expression(std::size_t& k, const declared_subprogram* in) {
        k_ = k;
        in_ = in;
        value v = comparison();
        k = k_;
        return v;
    }

    void lost(const value& v) {
        for (std::size_t at : v.divisions) {
            bool slash = is(t_[at], '/');
            out_.add(t_[at], slash ? "'/' of two integers is an integer division (7 / 2 is 3): the fraction is lost "
                                     "before the value is a real; make one operand real, as in a * 1.0 / b"
                                   : "'div' drops the fraction (7 div 2 is 3) before the value is a real; "
                                     "divide a real instead, as in a * 1.0 / b");
        }
    }

private:
    source_token at() const { return t_[k_ < t_.size() ? k_ : t_.size() - 1]; }

    value comparison() {
        value v = simple();
        if (at().code != RELOP) return v;
        ++k_;
        simple();
        return {};  // 0 or 1: nothing of a division's value goes on
    }

    value simple() {
        if (at().code == SIGN) ++k_;
        value v = term();
        while (at().code == SIGN || at().code == OR) {
            bool logical = at().code == OR;
            ++k_;
            v = combine(v, term(), false);
            if (logical) v.divisions.clear();
        }
        return v;
    }

    value term() {
        value v = factor();
        while (at().code == MULOP) {
            const source_token& op = at();
            std::size_t op_at = k_++;
            value r = factor();
            bool division = op.value == 1 || op.value == 2;
            if (division && !v.real && !r.real) {
                v = combine(v, r, false);
                v.divisions.push_back(op_at);
            } else {
                v = combine(v, r, division);
                if (op.value == 4) v.divisions.clear();  // and
            }
        }
        return v;
    }

    // A division by or of a real: what an integer operand lost is lost.
    value combine(value a, const value& b, bool real_division) {
        if (real_division && (a.real || b.real)) {
            lost(a.real ? b : a);
            return {true, {}};
        }
        a.real = a.real || b.real;
        a.divisions.insert(a.divisions.end(), b.divisions.begin(), b.divisions.end());
        return a;
    }

    value factor() {
        const source_token& f = at();
        if (f.code == NUM) {
            ++k_;
            return {real_literal(f.text), {}};
        }
        if (f.code == NOT) {
            ++k_;
            factor();
            return {};
        }
        if (f.code == SIGN) {
            ++k_;
            return factor();
        }
        if (is(f, '(')) {
            ++k_;
            value v = comparison();
            if (is(at(), ')')) ++k_;
            return v;
        }
        if (f.code != ID) return {};
        ++k_;
        value v;
        const declared_name* var = d_.variable(f.text, in_);
        const declared_subprogram* sub = d_.subprogram(f.text);
        // Inside a function its name is its result.
        if (var) v.real = var->type.real;
        else if (sub) v.real = sub->function && sub->result.real;
        // An index and arguments are values of their own.
        if (is(at(), '[') || is(at(), '(')) {
            char close = is(at(), '[') ? ']' : ')';
            if (close == ')' && sub) v.real = sub->function && sub->result.real;
            do {
                ++k_;
                comparison();
            } while (is(at(), ','));
            if (is(at(), close)) ++k_;
        }
        return v;
    }

    const token_list& t_;
    const declarations& d_;
    warning_list& out_;
    std::size_t k_ = 0;
    const declared_subprogram* in_ = nullptr;
};

// The index just past the statement that starts at `k`.
std::size_t skip_statement(const token_list& t, std::size_t k) {
    if (k >= t.size()) return t.size() - 1;
    int code = t[k].code;
    if (code == BEGIN) {
        int depth = 0;
        for (; k < t.size() && t[k].code != 0; ++k) {
            if (t[k].code == BEGIN) ++depth;
            else if (t[k].code == END && --depth == 0) return k + 1;
        }
        return t.size() - 1;
    }
    if (code == IF || code == WHILE) {
        int ends = code == IF ? THEN : DO;
        while (k < t.size() && t[k].code != 0 && t[k].code != ends) ++k;
        if (k >= t.size() || t[k].code == 0) return t.size() - 1;
        k = skip_statement(t, k + 1);
        if (code == IF && k < t.size() && t[k].code == ELSE) k = skip_statement(t, k + 1);
        return k;
    }
    int depth = 0;
    for (; k < t.size() && t[k].code != 0; ++k) {
        if (is(t[k], '(') || is(t[k], '[')) ++depth;
        else if (is(t[k], ')') || is(t[k], ']')) --depth;
        else if (depth <= 0 && (t[k].code == ';' || t[k].code == END || t[k].code == ELSE)) break;
    }
    return k;
}

// The column of the first token on the line of token `k`.
int indent_of(const token_list& t, std::size_t k) {
    while (k > 0 && !t[k].at_line_start) --k;
    return t[k].column;
}

}  // namespace

void warn_divisions(const token_list& tokens, const declarations& d, warning_list& out) {
    typer types(tokens, d, out);
    for (std::size_t k = 0; k + 1 < tokens.size(); ++k) {
        const source_token& t = tokens[k];
        const declared_subprogram* in = d.around(k);
        std::size_t from = k + 1;
        if (t.code == IF || t.code == WHILE) {
            types.expression(from, in);
        } else if (t.code == ID && (k == 0 || tokens[k - 1].code != ':')) {
            // An assignment, or a call's arguments at the start of a statement.
            std::size_t after = k + 1;
            if (is(tokens[after], '[')) {
                int depth = 0;
                for (; after < tokens.size() && tokens[after].code != 0; ++after) {
                    if (is(tokens[after], '[')) ++depth;
                    else if (is(tokens[after], ']') && --depth == 0) break;
                }
                ++after;
            }
            if (after >= tokens.size()) continue;
            if (tokens[after].code == ASSIGNOP) {
                from = after + 1;
                typer::value v = types.expression(from, in);
                const declared_name* target = d.variable(t.text, in);
                const declared_subprogram* sub = d.subprogram(t.text);
                bool real = target ? target->type.real : sub && sub->function && sub->result.real;
                if (real) types.lost(v);
            } else if (is(tokens[k + 1], '(') && k > 0 && tokens[k - 1].code != ID &&
                       (tokens[k - 1].code == ';' || tokens[k - 1].code == BEGIN || tokens[k - 1].code == THEN ||
                        tokens[k - 1].code == ELSE || tokens[k - 1].code == DO)) {
                from = k;
                types.expression(from, in);
            } else {
                continue;
            }
        } else {
            continue;
        }
        // Go on after the expression, which held no statement.
        if (from > k + 1) k = from - 1;
    }
}

void warn_indentation(const token_list& tokens, warning_list& out) {
    for (std::size_t k = 0; k + 1 < tokens.size(); ++k) {
        const source_token& head = tokens[k];
        if (head.code != DO && head.code != THEN && head.code != ELSE) continue;
        const source_token& body = tokens[k + 1];
        if (body.code == BEGIN || body.code == 0) continue;
        std::size_t end = skip_statement(tokens, k + 1);
        if (end + 1 >= tokens.size() || tokens[end].code != ';') continue;
        const source_token& next = tokens[end + 1];
        if (!next.at_line_start || next.code == END || next.code == 0) continue;
        // A body on a line of its own lines up with what seems to follow it;
        // a body beside its 'do' has the following line indented deeper than
        // the line it started on.
        bool looks_inside = body.at_line_start ? next.column == body.column && body.column > indent_of(tokens, k)
                                               : next.column > indent_of(tokens, k);
        if (!looks_inside) continue;
        // Name the statement the body belongs to: the while or if before it.
        std::size_t owner = k;
        int want = head.code == DO ? WHILE : IF;
        int nested = 0;
        while (owner > 0) {
            --owner;
            if (head.code == ELSE && tokens[owner].code == ELSE) ++nested;
            if (tokens[owner].code == want && (head.code != ELSE || nested-- == 0)) break;
        }
        std::string word = head.code == DO ? "while" : head.code == THEN ? "if" : "else";
        std::string key = head.code == DO ? "do" : head.code == THEN ? "then" : "else";
        out.add(next, "this line is indented as if it were part of the '" + word + "' at line " +
                          std::to_string(head.code == ELSE ? head.line : tokens[owner].line) + ", but only the one statement after '" +
                          key + "' is; put the statements between 'begin' and 'end'");
    }
}
