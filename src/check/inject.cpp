/*
 * Changes a program's text in place and returns words saying what was changed and where.
 * inject_fault picks among the faults that the program's structure offers a place for and edits at
 * token offsets, while mutate_bytes edits at random bytes and knows nothing of tokens. Both read
 * the old text and its line before calling replace_text, since offsets and line numbers hold only
 * until the edit. Their choices come from the caller's generator alone, so the same program and
 * generator state give the same change.
 */
#include "check/inject.h"

#include <cstdio>
#include <set>

namespace check {

namespace {

// A number from 0 to n - 1; n must not be 0. The plain remainder gives the same choice with every
// standard library, which std::uniform_int_distribution does not promise.
int pick(std::mt19937& rng, std::size_t n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

std::string at_line(const program_text& p, std::size_t offset) {
    return " (line " + std::to_string(line_of(p.text, offset)) + ")";
}

// Tokens whose loss no parse survives: each opens or closes something, or
// separates what cannot stand side by side.  Operators, names and numbers are
// left out: `- b` and `not b` stand without theirs, and a statement may lose
// a name or number and still read as another one.
const std::set<std::string> structural_tokens = {
    ";", ",", ":", ":=", "(", ")", "[", "]", "..", ".", "begin", "end", "then", "else", "do", "of",
    "var", "array", "integer", "real", "procedure", "function", "program"};

}  // namespace

std::string inject_fault(program_text& program, const joined_tokens& tokens, const program_structure& shape,
                         std::mt19937& rng) {
    // These point into shape.uses, which stays unchanged for the whole call.
    std::vector<const program_structure::name_use*> with_array;
    for (const program_structure::name_use& u : shape.uses)
        if (!u.array_in_scope.empty()) with_array.push_back(&u);
    enum { undeclared, extra_argument, array_value, missing_token };
    // A missing token needs no entry in the structure, so the list is never empty and pick has
    // something to choose from. The other kinds join only when the program has a place for them.
    std::vector<int> possible = {missing_token};
    if (!shape.uses.empty()) possible.push_back(undeclared);
    if (!shape.argument_list_ends.empty()) possible.push_back(extra_argument);
    if (!with_array.empty()) possible.push_back(array_value);

    // The kind is drawn first and the place after it, so each possible kind is equally likely
    // however many places it has.
    switch (possible[pick(rng, possible.size())]) {
    case undeclared: {
        std::size_t t = shape.uses[pick(rng, shape.uses.size())].token;
        // No generated name starts with u.  (Appended, not "u" + ...: GCC 12
        // warns falsely about the latter.)
        std::string name = "u";
        name += std::to_string(pick(rng, 100));
        std::string was = program.text.substr(tokens.begin[t], tokens.end[t] - tokens.begin[t]);
        std::string where = at_line(program, tokens.begin[t]);
        replace_text(program, tokens.begin[t], tokens.end[t], name);
        return "undeclared name " + name + " in place of " + was + where;
    }
    case extra_argument: {
        std::size_t t = shape.argument_list_ends[pick(rng, shape.argument_list_ends.size())];
        std::string where = at_line(program, tokens.begin[t]);
        // Equal bounds remove nothing, so the text goes in just before the token: with `)` there,
        // `a)` becomes `a, 1 )`.
        replace_text(program, tokens.begin[t], tokens.begin[t], ", 1 ");
        return "one argument too many in a call" + where;
    }
    case array_value: {
        const program_structure::name_use& u = *with_array[pick(rng, with_array.size())];
        std::string was = program.text.substr(tokens.begin[u.token], tokens.end[u.token] - tokens.begin[u.token]);
        std::string where = at_line(program, tokens.begin[u.token]);
        replace_text(program, tokens.begin[u.token], tokens.end[u.token], u.array_in_scope);
        return "whole array " + u.array_in_scope + " used as a value in place of " + was + where;
    }
    default: {
        std::vector<std::size_t> candidates;
        for (std::size_t t = 0; t < tokens.begin.size(); ++t) {
            std::string text = program.text.substr(tokens.begin[t], tokens.end[t] - tokens.begin[t]);
            // The whole token must match exactly, so a name that merely contains a keyword is not
            // taken.
            if (structural_tokens.count(text)) candidates.push_back(t);
        }
        // Relies on the program having at least one structural token.
        std::size_t t = candidates[pick(rng, candidates.size())];
        std::string was = program.text.substr(tokens.begin[t], tokens.end[t] - tokens.begin[t]);
        std::string where = at_line(program, tokens.begin[t]);
        // The blank before the token goes with it.
        std::size_t from = t > 0 && program.text[tokens.begin[t] - 1] == ' ' ? tokens.begin[t] - 1 : tokens.begin[t];
        // Taking one blank along leaves single spacing: `x := 1` loses bytes 1 to 3 and becomes `x
        // 1`. A line break before the token stays.
        replace_text(program, from, tokens.end[t], "");
        return "missing '" + was + "'" + where;
    }
    }
}

namespace {

std::string describe_byte(unsigned char c) {
    char buf[16];
    // Visible ASCII is shown quoted; a blank, a control character or a byte from 0x7f up is shown
    // in hex, so a newline reads 0x0a and the report stays on one line.
    if (c >= 0x21 && c < 0x7f) std::snprintf(buf, sizeof buf, "'%c'", c);
    else std::snprintf(buf, sizeof buf, "0x%02x", c);
    return buf;
}

}  // namespace

std::string mutate_bytes(program_text& program, std::mt19937& rng) {
    static const std::string meaningful = "{}();:.,[]=<>+-*/ \n\t0123456789eE_abgpxz'\"!#$";
    int count = 1 + pick(rng, 3);
    std::string change;
    for (int i = 0; i < count; ++i) {
        // One time in four any of the 256 byte values, otherwise a character of the list above.
        auto byte = [&rng] {
            return pick(rng, 4) == 0 ? static_cast<unsigned char>(rng() % 256)
                                     : static_cast<unsigned char>(meaningful[pick(rng, meaningful.size())]);
        };
        // The offset counts in the text as the earlier edits left it, so the reported changes must
        // be applied in order to repeat them. The text must not be empty here, even after earlier
        // deletions.
        std::size_t at = static_cast<std::size_t>(pick(rng, program.text.size()));
        std::string where = " at byte " + std::to_string(at) + at_line(program, at);
        if (!change.empty()) change += "; ";
        switch (pick(rng, 3)) {
        case 0:
            change += describe_byte(static_cast<unsigned char>(program.text[at])) + " deleted" + where;
            replace_text(program, at, at + 1, "");
            break;
        case 1: {
            unsigned char c = byte();
            change += describe_byte(c) + " inserted" + where;
            // Goes in before the byte at `at`; as `at` is always below the size, nothing is ever
            // added after the last byte.
            replace_text(program, at, at, std::string(1, static_cast<char>(c)));
            break;
        }
        default: {
            unsigned char c = byte();
            change += describe_byte(static_cast<unsigned char>(program.text[at])) + " replaced by " + describe_byte(c) + where;
            replace_text(program, at, at + 1, std::string(1, static_cast<char>(c)));
            break;
        }
        }
    }
    return change;
}

}  // namespace check
