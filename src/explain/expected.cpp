/*
 * Simulates the parser on its own tables, moving only a stack of states, to find out which
 * terminals fit at a given place, and words the result for a message. Everything about viability
 * rests on `would_shift`: `replay` uses it to advance token by token until one is refused, and
 * `viable_terminals` tries it with each terminal on the stack that remains.
 */
#include "explain/expected.h"

#include <algorithm>

#include "parser/tokens.h"

// Reads one row of the flat action table, where 0 means no entry. A default reduction is kept in a
// separate table and adds nothing here.
std::vector<int> expected_terminals(const parse_tables& t, int state) {
    std::vector<int> out;
    for (int term = 0; term < t.nterminals; ++term)
        if (t.action[static_cast<std::size_t>(state * t.nterminals + term)] != 0) out.push_back(term);
    return out;
}

// Names that already carry quotes, such as "';'", pass through unchanged, and keywords fall to the
// end, where "BEGIN" becomes "'begin'".
std::string terminal_words(const parse_tables& t, int terminal) {
    const std::string& name = t.terminal_names[static_cast<std::size_t>(terminal)];
    if (name == "$end") return "the end of the file";
    if (name[0] == '\'') return name;
    if (name == "ID") return "a name";
    if (name == "NUM") return "a number";
    if (name == "RELOP") return "a comparison";
    if (name == "MULOP") return "'*', '/', 'div', 'mod' or 'and'";
    if (name == "SIGN") return "'+' or '-'";
    if (name == "DOTDOT") return "'..'";
    if (name == "ASSIGNOP") return "':='";
    std::string word = name;
    // Setting this bit turns an ASCII capital into its small letter.
    for (char& c : word) c = static_cast<char>(c | 0x20);
    return "'" + word + "'";
}

namespace {

int terminal_named(const parse_tables& t, const char* name) {
    auto it = std::find(t.terminal_names.begin(), t.terminal_names.end(), name);
    return it == t.terminal_names.end() ? -1 : static_cast<int>(it - t.terminal_names.begin());
}

// Replaces `members` by `words` when all of them are in `set`.
void group(const parse_tables& t, std::vector<int>& set, std::vector<std::string>& groups,
           std::initializer_list<const char*> members, const char* words) {
    // All or nothing: the members are looked up first and erased only once every one is present. A
    // name the tables lack gives -1, which is not in the set.
    std::vector<int> found;
    for (const char* m : members) {
        int term = terminal_named(t, m);
        if (std::find(set.begin(), set.end(), term) == set.end()) return;
        found.push_back(term);
    }
    for (int term : found) set.erase(std::find(set.begin(), set.end(), term));
    groups.emplace_back(words);
}

}  // namespace

std::string expected_phrase(const parse_tables& t, const std::vector<int>& terminals) {
    std::vector<int> rest = terminals;
    std::vector<std::string> parts;
    // The order matters, because a group that matches removes its members. "a statement" and "an
    // expression" both need ID, so once the first has taken it the second cannot match.
    if (rest.size() > 6) {
        group(t, rest, parts, {"RELOP", "MULOP", "SIGN", "OR"}, "an operator");
        group(t, rest, parts, {"ID", "BEGIN", "IF", "WHILE"}, "a statement");
        group(t, rest, parts, {"ID", "NUM", "'('", "NOT"}, "an expression");
    }
    for (int term : rest) parts.push_back(terminal_words(t, term));
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Three parts read "a, b or c", two read "a or b".
        if (i > 0) out += i + 1 == parts.size() ? " or " : ", ";
        out += parts[i];
    }
    return out;
}

// Works on a copy and hands it back only on success, so a refused terminal leaves the caller's
// stack untouched.
bool would_shift(const parse_tables& t, std::vector<int>& stack, int terminal) {
    std::vector<int> s = stack;
    if (terminal < 0) return false;
    // The bound ends the loop even if the reductions never lead to a shift.
    for (int guard = 0; guard < 100000; ++guard) {
        int state = s.back();
        int act = t.action[static_cast<std::size_t>(state * t.nterminals + terminal)];
        // A positive entry is the next state plus one, so 8 shifts to state 7; a negative one is a
        // rule number, so -3 reduces by rule 3.
        if (act > 0) {
            s.push_back(act - 1);
            stack = std::move(s);
            return true;
        }
        // As the engine does: with no entry, the state's default reduction.
        int rule = act < 0 ? -act : t.default_reduction[static_cast<std::size_t>(state)];
        if (rule == 0) return false;
        // A reduction drops one state for each symbol of the rule's right side, none for an empty
        // rule, and the state then on top selects the goto.
        s.resize(s.size() - static_cast<std::size_t>(t.rule_length[static_cast<std::size_t>(rule)]));
        int next = t.go[static_cast<std::size_t>(s.back() * t.nnonterminals + t.rule_lhs[static_cast<std::size_t>(rule)])];
        if (next < 0) return false;
        s.push_back(next);
    }
    return false;
}

std::vector<int> viable_terminals(const parse_tables& t, const std::vector<int>& stack) {
    std::vector<int> all, ending;
    for (int term = 0; term < t.nterminals; ++term) {
        // A fresh copy for each trial, since a successful shift changes the stack it is given.
        std::vector<int> s = stack;
        if (would_shift(t, s, term)) all.push_back(term);
    }
    auto named = [&](int term) { return t.terminal_names[static_cast<std::size_t>(term)]; };
    int mulop = terminal_named(t, "MULOP");
    if (std::find(all.begin(), all.end(), mulop) == all.end()) return all;
    for (int term : all) {
        const std::string& n = named(term);
        if (n != "RELOP" && n != "MULOP" && n != "SIGN" && n != "OR" && n != "'['" && n != "'('") ending.push_back(term);
    }
    return ending.empty() ? all : ending;
}

// Starts in state 0. As a refused token changes nothing, the stack returned is the one before it;
// when every token is taken, `token` equals the number of tokens.
replay_stop replay(const parse_tables& t, const token_list& tokens) {
    replay_stop r;
    r.stack = {0};
    for (r.token = 0; r.token < tokens.size(); ++r.token) {
        int term = t.terminal_of(tokens[r.token].code);
        if (!would_shift(t, r.stack, term)) break;
    }
    return r;
}
