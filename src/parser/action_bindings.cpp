#include "parser/action_bindings.h"

#include <map>
#include <sstream>
#include <stdexcept>

namespace {

struct production {
    std::string lhs;
    std::vector<std::string> rhs;
};

production read_production(const char* text) {
    std::istringstream in(text);
    production p;
    std::string arrow, symbol;
    in >> p.lhs >> arrow;
    if (arrow != "->") throw std::invalid_argument(std::string("bad rule: ") + text);
    while (in >> symbol) p.rhs.push_back(symbol);
    return p;
}

bool is_identifier(const std::string& s) {
    if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
    for (char c : s)
        if (!(c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// The text as a C++ string literal.
std::string quoted(const std::string& text) {
    std::string q = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + '"';
}

}  // namespace

std::vector<action_binding> bind_actions(const grammar_rule* rules, int count) {
    std::vector<production> parsed(count + 1);
    std::map<std::string, int> rules_of, uses;  // per nonterminal: its rules, its uses on right-hand sides
    for (int r = 1; r <= count; ++r) {
        parsed[r] = read_production(rules[r].production);
        ++rules_of[parsed[r].lhs];
        for (const std::string& s : parsed[r].rhs) ++uses[s];
    }
    std::vector<action_binding> bindings(count + 1);
    std::map<std::string, int> bound;  // action -> its rule
    for (int r = 1; r <= count; ++r) {
        const production& p = parsed[r];
        action_binding& b = bindings[r];
        b.production = rules[r].production;
        bool action_point = p.rhs.empty() && rules_of[p.lhs] == 1;
        if (action_point) {
            if (rules[r].action)
                throw std::invalid_argument("action point " + p.lhs + " runs the action of its name, not " +
                                            rules[r].action);
            if (uses[p.lhs] != 1)
                throw std::invalid_argument("action point " + p.lhs + " is used in " + std::to_string(uses[p.lhs]) +
                                            " productions, not one");
            b.action = p.lhs;
        } else if (rules[r].action) {
            b.action = rules[r].action;
        } else {
            continue;
        }
        if (!is_identifier(b.action))
            throw std::invalid_argument("action name " + quoted(b.action) + " is no identifier");
        auto [at, fresh] = bound.emplace(b.action, r);
        if (!fresh)
            throw std::invalid_argument("action " + b.action + " is bound to two rules: " +
                                        bindings[at->second].production + " and " + b.production);
    }
    return bindings;
}

std::string action_table_text(const std::vector<action_binding>& bindings) {
    std::ostringstream out;
    out << "// Which action each rule runs, written by make_tables from the grammar; do not edit.\n";
    for (const action_binding& b : bindings)
        if (!b.action.empty()) out << "void " << b.action << "(const int* v, int& result);\n";
    out << "namespace bound_production {\n";
    for (const action_binding& b : bindings)
        if (!b.action.empty()) out << "inline constexpr char " << b.action << "[] = " << quoted(b.production) << ";\n";
    out << "}  // namespace bound_production\n";
    out << "inline constexpr action_fn rule_actions[] = {\n";
    for (const action_binding& b : bindings) out << "    " << (b.action.empty() ? "nullptr" : b.action) << ",\n";
    out << "};\n";
    return out.str();
}
