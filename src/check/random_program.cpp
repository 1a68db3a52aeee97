/*
 * Grows a random Pascal program as a flat token list: each grammar method emits its own tokens and
 * calls the methods for its parts, choosing by weighted draws. generate() resets the state, then
 * emits the header, globals, subprograms and main body in that order, because later steps draw on
 * what earlier ones put in globals, locals, subs and arrays. A depth argument narrows the choices
 * as nesting grows. Along the way shape collects token positions of variable uses and argument
 * list ends, and part_from is told where declarations, subprograms, statements and expressions
 * began.
 */
#include "check/random_program.h"

namespace check {

// A "\n" token becomes a bare line break, and no space is put at the start of a line: the tokens
// begin, "\n", x, := give "begin", then "x :=" on the next line.
std::string program_generator::join(const std::vector<std::string>& tokens) {
    std::string s;
    for (const std::string& t : tokens) {
        if (t == "\n") {
            s += '\n';
            continue;
        }
        if (!s.empty() && s.back() != '\n') s += ' ';
        s += t;
    }
    return s + '\n';
}

// A negative array marks a scalar; otherwise it is an index into arrays. The pointers refer into
// globals and locals, so they hold only until those vectors change.
std::vector<const program_generator::var*> program_generator::scalars() const {
    std::vector<const var*> v;
    for (const var& g : globals)
        if (g.array < 0) v.push_back(&g);
    for (const var& l : locals)
        if (l.array < 0) v.push_back(&l);
    return v;
}

std::vector<const program_generator::var*> program_generator::array_vars() const {
    std::vector<const var*> v;
    for (const var& g : globals)
        if (g.array >= 0) v.push_back(&g);
    for (const var& l : locals)
        if (l.array >= 0) v.push_back(&l);
    return v;
}

// Types match by their index in arrays, not by equal bounds. Callers test this before
// call_arguments, which needs at least one fitting variable for each array parameter.
bool program_generator::arrays_in_scope(const sub& s) const {
    for (const var& p : s.params) {
        if (p.array < 0) continue;
        bool found = false;
        for (const var* a : array_vars()) found = found || a->array == p.array;
        if (!found) return false;
    }
    return true;
}

void program_generator::type_spec(var& v) {
    v.real = chance(50);
    if (chance(30)) {
        if (!arrays.empty() && chance(50)) {
            v.array = pick(static_cast<int>(arrays.size()));
            // The reused type's element type replaces the one drawn above, so v.real agrees with
            // the declaration.
            v.real = arrays[v.array].real;
        } else {
            int low = pick(5);  // bounds are unsigned literals
            // With low 3 and a second draw of 2 this declares 3..5; high is at most low + 5, so an
            // array has one to six elements.
            arrays.push_back({low, low + pick(6), v.real});
            v.array = static_cast<int>(arrays.size()) - 1;
        }
        const array_type& a = arrays[v.array];
        for (const std::string& t : {std::string("array"), std::string("["), std::to_string(a.low), std::string(".."),
                                     std::to_string(a.high), std::string("]"), std::string("of")})
            tok(t);
    }
    tok(v.real ? "real" : "integer");
}

void program_generator::declarations(std::vector<var>& into, bool local) {
    int groups = pick(local ? 3 : 4);
    for (int g = 0; g < groups; ++g) {
        std::size_t first = here();
        tok("var");
        std::vector<var> group;
        int n = 1 + pick(3);
        for (int i = 0; i < n; ++i) {
            if (i) tok(",");
            group.push_back({fresh(local ? "l" : "g"), false});
            tok(group.back().name);
        }
        tok(":");
        // A nameless var carries the type the whole group shares. This local hides the member
        // shape inside the loop.
        var shape{"", false};
        type_spec(shape);
        tok(";");
        tok("\n");
        part_from(first);
        for (var& v : group) {
            v.real = shape.real;
            v.array = shape.array;
            into.push_back(v);
        }
    }
}

void program_generator::subprogram() {
    std::size_t first = here();
    sub s{fresh(chance(50) ? "f" : "p"), false, false, {}};
    // The drawn name's first letter decides the kind, so prefix and flag cannot disagree.
    s.function = s.name[0] == 'f';
    tok(s.function ? "function" : "procedure");
    tok(s.name);
    locals.clear();
    if (chance(70)) {
        tok("(");
        int groups = 1 + pick(3);
        for (int g = 0; g < groups; ++g) {
            if (g) tok(";");
            int n = 1 + pick(2);
            std::vector<var> group;
            for (int i = 0; i < n; ++i) {
                if (i) tok(",");
                group.push_back({fresh("a"), false});
                tok(group.back().name);
            }
            tok(":");
            var shape{"", false};
            type_spec(shape);
            for (var& v : group) {
                v.real = shape.real;
                v.array = shape.array;
                // Parameters go into both lists: s.params tells callers what to pass, locals puts
                // them in scope for the body.
                s.params.push_back(v);
                locals.push_back(v);
            }
        }
        tok(")");
    }
    if (s.function) {
        tok(":");
        s.real = chance(50);
        tok(s.real ? "real" : "integer");
    }
    tok(";");
    tok("\n");
    declarations(locals, true);
    // Added before the body is generated, so the body can call it recursively. current points into
    // subs and stays valid because nothing under compound adds a subprogram; it is cleared before
    // the next one is added.
    subs.push_back(s);
    current = &subs.back();
    if (s.function) locals.push_back({s.name, s.real});  // the result slot
    compound(0);
    tok(";");
    tok("\n");
    part_from(first);
    current = nullptr;
    locals.clear();
}

std::vector<std::string> program_generator::generate() {
    out.clear();
    shape = {};
    arrays.clear();
    globals.clear();
    locals.clear();
    subs.clear();
    names = 0;
    for (const char* t : {"program", "p", "(", "input", ",", "output", ")", ";", "\n"}) tok(t);
    declarations(globals, false);
    int n = pick(5);
    for (int i = 0; i < n; ++i) subprogram();
    // subprogram leaves locals empty and current null, so the main body sees only globals.
    compound(0);
    tok(".");
    return out;
}

void program_generator::compound(int depth) {
    tok("begin");
    tok("\n");
    // From depth 3 on there is at most one statement, before that up to four; zero gives an empty
    // compound.
    int n = pick(depth > 2 ? 2 : 5);
    for (int i = 0; i < n; ++i) {
        std::size_t first = here();  // a later statement goes with the ";" before it
        if (i) {
            tok(";");
            tok("\n");
        }
        statement(depth + 1);
        part_from(first);
    }
    tok("\n");
    tok("end");
}

// Needs at least one variable in scope, which statement_body checks. Without scalars the target is
// always an array element.
void program_generator::variable_target() {
    std::vector<const var*> s = scalars();
    std::vector<const var*> a = array_vars();
    shape.uses.push_back({here(), ""});
    if (!a.empty() && (s.empty() || chance(30))) {
        tok(a[pick(static_cast<int>(a.size()))]->name);
        tok("[");
        // Starting at depth 3 keeps subscripts short, since the grammar methods narrow their
        // choices soon after.
        expression(3);
        tok("]");
    } else {
        tok(s[pick(static_cast<int>(s.size()))]->name);
    }
}

void program_generator::call_arguments(const sub& s, int depth) {
    if (s.params.empty()) return;
    tok("(");
    for (std::size_t i = 0; i < s.params.size(); ++i) {
        if (i) tok(",");
        const var& p = s.params[i];
        if (p.array >= 0) {
            // Only an array of exactly the parameter's type.
            std::vector<const var*> fit;
            for (const var* a : array_vars())
                if (a->array == p.array) fit.push_back(a);
            tok(fit[pick(static_cast<int>(fit.size()))]->name);
        } else {
            expression(depth + 1);
        }
    }
    // Taken after the arguments, so a nested call's entry comes before that of the call around it.
    // Calls without parameters returned above and leave no entry.
    shape.argument_list_ends.push_back(here());
    tok(")");
}

void program_generator::statement(int depth) {
    std::size_t first = here();
    statement_body(depth);
    // "begin end" is an empty compound, legal wherever a statement is.
    part_from(first, "begin end");
}

void program_generator::statement_body(int depth) {
    // Beyond depth 3 only draws below 50 remain, the kinds that hold no further generated
    // statement, so nesting ends.
    int c = pick(depth > 3 ? 50 : 100);
    if (c < 30 || scalars().empty()) {
        if (scalars().empty() && array_vars().empty()) {
            tok("begin");
            tok("end");
            return;
        }
        variable_target();
        tok(":=");
        expression(0);
    } else if (c < 40) {
        // Calls of earlier subprograms, recursion, functions as statements.
        std::vector<const sub*> callable;
        // Leaves out subprograms whose array parameters nothing in scope can fill, and the
        // function now being generated; a procedure may still call itself.
        for (const sub& s : subs)
            if (arrays_in_scope(s) && !(current && s.function && &s == current)) callable.push_back(&s);
        if (callable.empty()) {
            tok("write");
            tok("(");
            expression(depth + 1);
            tok(")");
            return;
        }
        const sub& s = *callable[pick(static_cast<int>(callable.size()))];
        tok(s.name);
        call_arguments(s, depth);
    } else if (c < 50) {
        tok(chance(50) ? "write" : "read");
        bool reading = out.back() == "read";
        tok("(");
        int n = 1 + pick(3);
        for (int i = 0; i < n; ++i) {
            if (i) tok(",");
            if (reading) variable_target();
            else expression(depth + 1);
        }
        tok(")");
    } else if (c < 65) {
        // Each if gets its own else, so a nested if cannot capture the else of the one around it.
        // No ";" comes before else, as Pascal requires.
        tok("if");
        expression(depth);
        tok("then");
        statement(depth + 1);
        tok("\n");
        tok("else");
        statement(depth + 1);
    } else if (c < 80) {
        tok("while");
        expression(depth);
        tok("do");
        statement(depth + 1);
    } else {
        compound(depth);
    }
}

// At most one relational operator is emitted at this level, because Pascal does not chain them;
// further comparisons appear only inside parentheses, subscripts or arguments.
void program_generator::expression(int depth) {
    std::size_t first = here();
    simple_expression(depth);
    if (chance(25)) {
        static const char* const relops[] = {"=", "<>", "<", "<=", ">", ">="};
        tok(relops[pick(6)]);
        simple_expression(depth);
    }
    part_from(first, "1");
}

void program_generator::simple_expression(int depth) {
    // Pascal allows a sign only before the first term, so it is drawn once, outside the loop.
    if (chance(15)) tok(chance(50) ? "-" : "+");
    term(depth);
    int n = depth > 3 ? 0 : pick(3);
    for (int i = 0; i < n; ++i) {
        static const char* const ops[] = {"+", "-", "or"};
        tok(ops[pick(3)]);
        term(depth + 1);
    }
}

void program_generator::term(int depth) {
    factor(depth);
    // Up to two more factors follow, none beyond depth 3; this limits the width of an expression
    // as factor limits its nesting.
    int n = depth > 3 ? 0 : pick(3);
    for (int i = 0; i < n; ++i) {
        static const char* const ops[] = {"*", "/", "div", "mod", "and"};
        tok(ops[pick(5)]);
        factor(depth + 1);
    }
}

void program_generator::number() {
    if (chance(60)) tok(std::to_string(pick(1000)));
    else {
        // Draws of 12 and 5 give 12.5, or 12.5e-2 with the exponent. There is a digit on both
        // sides of the point, and signs are left to simple_expression.
        std::string r = std::to_string(pick(100));
        r += '.';
        r += std::to_string(pick(100));
        if (chance(20)) r += "e-2";
        tok(r);
    }
}

void program_generator::factor(int depth) {
    // Beyond depth 4 only draws below 40 remain: a number or a scalar. If only arrays are in
    // scope, draws from 20 to 39 fall through to an array element.
    int c = pick(depth > 4 ? 40 : 100);
    std::vector<const var*> s = scalars();
    std::vector<const var*> a = array_vars();
    if (c < 20 || (s.empty() && a.empty())) {
        number();
    } else if (c < 40 && !s.empty()) {
        // A scalar read also notes the name of an array in scope, if there is one; a whole array
        // used as a value is one of the faults inject_fault can make.
        shape.uses.push_back({here(), a.empty() ? "" : a.front()->name});
        tok(s[pick(static_cast<int>(s.size()))]->name);
    } else if (c < 55 && !a.empty()) {
        shape.uses.push_back({here(), ""});
        tok(a[pick(static_cast<int>(a.size()))]->name);
        tok("[");
        expression(depth + 1);
        tok("]");
    } else if (c < 70) {
        std::vector<const sub*> fns;
        for (const sub& f : subs) {
            // Inside f, f alone is the result slot; with arguments it recurses.
            if (f.function && arrays_in_scope(f) && (&f != current || !f.params.empty())) fns.push_back(&f);
        }
        if (fns.empty()) {
            number();
            return;
        }
        const sub& f = *fns[pick(static_cast<int>(fns.size()))];
        tok(f.name);
        call_arguments(f, depth);
    } else if (c < 85) {
        tok("(");
        expression(depth + 1);
        tok(")");
    } else {
        tok("not");
        factor(depth + 1);
    }
}

}  // namespace check
