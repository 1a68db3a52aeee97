/*
 * Walks the token list once with a small cursor-based reader, gathering the globals and then one
 * record per subprogram, and afterwards builds maps from names to those records. The maps hold
 * pointers into the vectors of the same result, so the vectors must be complete before indexing
 * and must not grow afterwards. Moving the result keeps the pointers good, while a copy's maps
 * would still point into the original. Map keys are views of token text, which must outlive them.
 */
#include "explain/declarations.h"

#include <algorithm>

#include "parser/tokens.h"

std::string type_words(const declared_type& t) {
    std::string base = t.real ? "real" : "integer";
    if (!t.array) return base;
    return "array [" + std::string(t.low) + ".." + std::string(t.high) + "] of " + base;
}

const declared_subprogram* declarations::subprogram(std::string_view name) const {
    auto it = subprogram_names.find(name);
    return it == subprogram_names.end() ? nullptr : it->second;
}

// With bodies at tokens 10..20 and 30..40, position 35 gives the second and position 25 gives
// null, since it lies past the first body's end. A subprogram without a body keeps the largest
// possible start, so no real position selects it.
const declared_subprogram* declarations::around(std::size_t at) const {
    // Bodies lie in the order of the source: the last that starts at or
    // before `at`.
    auto after = std::upper_bound(subprograms.begin(), subprograms.end(), at,
                                  [](std::size_t k, const declared_subprogram& s) { return k < s.body; });
    if (after == subprograms.begin()) return nullptr;
    const declared_subprogram& s = *(after - 1);
    return at <= s.body_end ? &s : nullptr;
}

// The subprogram's own names are tried first, so a parameter or local hides a global of the same
// name.
const declared_name* declarations::variable(std::string_view name, const declared_subprogram* in) const {
    if (in) {
        if (auto it = in->own.find(name); it != in->own.end()) return it->second;
    }
    auto it = global_names.find(name);
    return it == global_names.end() ? nullptr : it->second;
}

namespace {

// A cursor over the tokens with no backtracking: after a false result `k` stays where reading
// stopped, so callers must give up, not try another form.
struct reader {
    const token_list& t;
    std::size_t k = 0;

    // Past the end this reads as code 0, so `take` of a real token simply fails there.
    int code() const { return k < t.size() ? t[k].code : 0; }
    bool take(int c) {
        if (code() != c) return false;
        ++k;
        return true;
    }

    // For `array [1..10] of real` this stores the bounds as the texts "1" and "10", then falls
    // through to read the element type. Each bound is checked to be a NUM before it is indexed,
    // which also keeps `k` in range.
    bool type(declared_type& out) {
        if (take(ARRAY)) {
            if (!take('[') || code() != NUM) return false;
            out.low = t[k++].text;
            if (!take(DOTDOT) || code() != NUM) return false;
            out.high = t[k++].text;
            if (!take(']') || !take(OF)) return false;
            out.array = true;
        }
        if (take(REAL)) out.real = true;
        else if (!take(INTEGER)) return false;
        return true;
    }

    // name, name: type
    bool group(std::vector<declared_name>& into) {
        // `into` may already hold earlier groups, so only names from here on receive this group's
        // type.
        std::size_t first = into.size();
        do {
            if (code() != ID) return false;
            // Names are stored before their type is known. If the group breaks off, they stay with
            // the default type, a plain integer.
            into.push_back({t[k++], {}});
        } while (take(','));
        declared_type ty;
        if (!take(':') || !type(ty)) return false;
        for (std::size_t i = first; i < into.size(); ++i) into[i].type = ty;
        return true;
    }

    bool variables(std::vector<declared_name>& into) {
        while (take(VAR))
            if (!group(into) || !take(';')) return false;
        return true;
    }

    // From 'begin' to its 'end', statements nested by begin ... end.
    std::size_t compound() {
        // The caller stands on a 'begin', so depth rises to 1 before an 'end' can close it. The
        // index of the matching 'end' is returned and the cursor moves past it; if the tokens run
        // out, the stopping place is returned.
        int depth = 0;
        for (; k < t.size() && t[k].code != 0; ++k) {
            if (t[k].code == BEGIN) ++depth;
            else if (t[k].code == END && --depth == 0) return k++;
        }
        return k;
    }
};

}  // namespace

namespace {

declarations read_all(const token_list& tokens);

}  // namespace

// Read first, then indexed, as the vectors no longer move.
declarations read_declarations(const token_list& tokens) {
    declarations d = read_all(tokens);
    // Assignment lets a later global of the same name replace an earlier one, whereas `emplace`
    // below keeps the first subprogram of a name.
    for (const declared_name& n : d.globals) d.global_names[n.token.text] = &n;
    for (declared_subprogram& s : d.subprograms) {
        d.subprogram_names.emplace(s.name.text, &s);
        for (const auto* names : {&s.parameters, &s.locals})
            for (const declared_name& n : *names) s.own[n.token.text] = &n;
    }
    return d;
}

namespace {

declarations read_all(const token_list& tokens) {
    declarations d;
    reader r{tokens};
    // program NAME ( input, output ) ;
    if (!r.take(PROGRAM) || !r.take(ID)) return d;
    if (r.take('(')) {
        while (r.code() != 0 && r.code() != ')') ++r.k;
        r.take(')');
    }
    if (!r.take(';') || !r.variables(d.globals)) return d;
    while (r.code() == FUNCTION || r.code() == PROCEDURE) {
        declared_subprogram s;
        s.function = r.code() == FUNCTION;
        ++r.k;
        if (r.code() != ID) return d;
        s.name = tokens[r.k++];
        // Turns false at the first part of the header that does not read, and the steps after it
        // are then skipped.
        bool whole = true;
        if (r.take('(')) {
            do whole = r.group(s.parameters);
            while (whole && r.take(';'));
            whole = whole && r.take(')');
        }
        if (whole && s.function) whole = r.take(':') && r.type(s.result);
        whole = whole && r.take(';') && r.variables(s.locals);
        if (whole && r.code() == BEGIN) {
            s.body = r.k;
            s.body_end = r.compound();
        }
        // Stored even when incomplete, so a subprogram whose header broke off can still be looked
        // up by name; reading ends right after it.
        d.subprograms.push_back(std::move(s));
        if (!whole || !r.take(';')) return d;
    }
    return d;
}

}  // namespace
