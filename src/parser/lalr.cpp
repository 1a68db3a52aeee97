/*
 * Turns productions given as text into LALR(1) parse tables. The builder numbers the symbols,
 * finds which nonterminals can vanish and what they can begin with, builds the states without
 * lookaheads, spreads lookaheads through them until they settle, and then writes the action and go
 * tables. Each step reads what the earlier ones left in the builder, so the order in build_tables
 * is fixed. A malformed rule or unknown token throws, whereas a grammar conflict is only recorded
 * in the tables. language_tables keeps one set for the built-in grammar.
 */
#include "parser/lalr.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>

#include "parser/grammar.h"
#include "parser/tokens.h"

namespace {

// Named tokens in the order of their codes, from 258.
const char* const named_tokens[] = {
    "PROGRAM", "ID", "VAR", "ARRAY", "DOTDOT", "OF", "NUM", "INTEGER", "REAL", "FUNCTION",
    "PROCEDURE", "BEGIN", "END", "ASSIGNOP", "IF", "THEN", "ELSE", "WHILE", "DO", "RELOP",
    "MULOP", "NOT", "OR", "SIGN"};

using mask = std::uint64_t;  // a set of terminals

// The spelling alone decides. $accept begins with neither a quote nor a capital, so it counts as a
// nonterminal.
bool is_terminal_name(const std::string& s) {
    return s == "$end" || s[0] == '\'' || (s[0] >= 'A' && s[0] <= 'Z');
}

// A quoted token's code is its character, so ';' gives 59; a named token's code follows from its
// place in named_tokens, so ID, the second, gives first_named_token + 1.
int token_code(const std::string& s) {
    if (s == "$end") return 0;
    if (s[0] == '\'') return static_cast<unsigned char>(s[1]);
    for (int i = 0; i < static_cast<int>(std::size(named_tokens)); ++i)
        if (s == named_tokens[i]) return first_named_token + i;
    throw std::logic_error("unknown token in grammar: " + s);
}

// A position within a rule: dot counts the symbols already passed, so dot 0 is the start and dot
// equal to the rule's length means it can be reduced. The ordering lets kernels be sorted,
// compared and searched.
struct item {
    int rule, dot;
    bool operator<(const item& o) const { return rule != o.rule ? rule < o.rule : dot < o.dot; }
    bool operator==(const item& o) const { return rule == o.rule && dot == o.dot; }
};

struct builder {
    parse_tables t;
    // Symbols: terminals 0..nt-1, nonterminals encoded as nt + n.
    std::vector<std::vector<int>> rhs;  // per rule
    std::vector<std::vector<int>> rules_of;  // per nonterminal
    std::vector<bool> nullable;              // per nonterminal
    std::vector<mask> first;                 // per nonterminal
    // Each kernel is kept sorted; lookaheads searches it by halves. kernel_la runs parallel to it,
    // one mask per item.
    std::vector<std::vector<item>> kernels;  // per state
    std::vector<std::vector<mask>> kernel_la;
    std::vector<std::map<int, int>> trans;  // per state: symbol -> state

    int nt() const { return t.nterminals; }
    bool term(int sym) const { return sym < nt(); }

    // Works in two passes. A nonterminal is encoded as the number of terminals plus its own
    // number, and that first number is known only when every rule has been read, so the first pass
    // only collects names.
    void read_rules(const char* const* rules, int count) {
        std::map<std::string, int> terms, nonterms;
        std::vector<std::pair<std::string, std::vector<std::string>>> parsed(count + 1);
        // $end must be terminal 0, because the engine maps token codes not above 0 to that
        // terminal.
        terms["$end"] = 0;
        t.terminal_names.push_back("$end");
        nonterms["$accept"] = 0;
        t.nonterminal_names.push_back("$accept");
        for (int r = 1; r <= count; ++r) {
            std::istringstream in(rules[r]);
            std::string lhs, arrow, sym;
            in >> lhs >> arrow;
            if (arrow != "->") throw std::logic_error(std::string("bad rule: ") + rules[r]);
            parsed[r].first = lhs;
            if (!nonterms.count(lhs)) {
                nonterms[lhs] = static_cast<int>(t.nonterminal_names.size());
                t.nonterminal_names.push_back(lhs);
            }
            while (in >> sym) {
                parsed[r].second.push_back(sym);
                if (is_terminal_name(sym)) {
                    if (!terms.count(sym)) {
                        terms[sym] = static_cast<int>(t.terminal_names.size());
                        t.terminal_names.push_back(sym);
                    }
                } else if (!nonterms.count(sym)) {
                    nonterms[sym] = static_cast<int>(t.nonterminal_names.size());
                    t.nonterminal_names.push_back(sym);
                }
            }
        }
        t.nterminals = static_cast<int>(t.terminal_names.size());
        t.nnonterminals = static_cast<int>(t.nonterminal_names.size());
        // A set of terminals is one 64-bit mask with a bit for each terminal, so a 65th would have
        // no bit.
        if (t.nterminals > 64) throw std::logic_error("too many terminals for a lookahead mask");
        for (const std::string& name : t.terminal_names) t.terminal_code.push_back(token_code(name));
        // Codes that no terminal uses keep -1, which the engine reads as the unknown terminal.
        t.code_to_terminal.assign(last_named_token + 1, -1);
        for (int i = 0; i < t.nterminals; ++i) t.code_to_terminal[t.terminal_code[i]] = i;
        rhs.resize(count + 1);
        t.rule_lhs.assign(count + 1, 0);
        t.rule_length.assign(count + 1, 0);
        rules_of.resize(t.nnonterminals);
        for (int r = 1; r <= count; ++r) {
            t.rule_lhs[r] = nonterms[parsed[r].first];
            rules_of[t.rule_lhs[r]].push_back(r);
            for (const std::string& s : parsed[r].second)
                rhs[r].push_back(is_terminal_name(s) ? terms[s] : nt() + nonterms[s]);
            t.rule_length[r] = static_cast<int>(rhs[r].size());
        }
    }

    void nullable_and_first() {
        nullable.assign(t.nnonterminals, false);
        first.assign(t.nnonterminals, 0);
        // Repeats because a rule may depend on a nonterminal whose set is still growing. Bits are
        // only ever added and nullable only turns true, so the loop ends.
        for (bool changed = true; changed;) {
            changed = false;
            for (std::size_t r = 1; r < rhs.size(); ++r) {
                int a = t.rule_lhs[r];
                mask f = first[a];
                bool all_nullable = true;
                for (int s : rhs[r]) {
                    // A terminal ends the scan, since nothing behind it can come first. The scan
                    // passes a nonterminal only if that one can be empty.
                    if (term(s)) { f |= mask{1} << s; all_nullable = false; break; }
                    f |= first[s - nt()];
                    if (!nullable[s - nt()]) { all_nullable = false; break; }
                }
                if (f != first[a] || (all_nullable && !nullable[a])) {
                    first[a] = f;
                    nullable[a] = nullable[a] || all_nullable;
                    changed = true;
                }
            }
        }
    }

    // FIRST of rhs[r][from..]; *all_nullable tells whether all of it can vanish.
    mask first_of(int r, int from, bool* all_nullable) const {
        mask f = 0;
        for (std::size_t i = static_cast<std::size_t>(from); i < rhs[r].size(); ++i) {
            int s = rhs[r][i];
            if (term(s)) { *all_nullable = false; return f | (mask{1} << s); }
            f |= first[s - nt()];
            if (!nullable[s - nt()]) { *all_nullable = false; return f; }
        }
        *all_nullable = true;
        return f;
    }

    // The closure of a state's kernel, with lookaheads: items in a stable order.
    void closure(int s, std::vector<item>& items, std::vector<mask>& la) const {
        // The kernel items stay in front at their own indexes and the derived items are appended,
        // so la[i] belongs to items[i] throughout.
        items = kernels[s];
        la = kernel_la[s];
        std::map<item, std::size_t> where;
        for (std::size_t i = 0; i < items.size(); ++i) where[items[i]] = i;
        for (bool changed = true; changed;) {
            changed = false;
            for (std::size_t i = 0; i < items.size(); ++i) {
                // A copy, not a reference: the push_back below may move the vector's elements.
                item it = items[i];
                if (it.dot >= static_cast<int>(rhs[it.rule].size())) continue;
                int sym = rhs[it.rule][it.dot];
                if (term(sym)) continue;
                bool rest_nullable = false;
                // What may follow the nonterminal after the dot. In A -> . B c, the rules of B get
                // lookahead c; if nothing stands after B, or all of it can vanish, they also get
                // the lookaheads of the A item itself.
                mask follow = first_of(it.rule, it.dot + 1, &rest_nullable);
                if (rest_nullable) follow |= la[i];
                for (int r : rules_of[sym - nt()]) {
                    item n{r, 0};
                    auto w = where.find(n);
                    if (w == where.end()) {
                        where[n] = items.size();
                        items.push_back(n);
                        la.push_back(follow);
                        changed = true;
                    } else if ((la[w->second] | follow) != la[w->second]) {
                        // A wider mask may matter to items already visited in this pass, hence
                        // another round.
                        la[w->second] |= follow;
                        changed = true;
                    }
                }
            }
        }
    }

    void lr0_states() {
        std::map<std::vector<item>, int> state_of;
        // State 0 starts from rule 1, so the first production passed in must be the accepting one.
        kernels.push_back({item{1, 0}});
        state_of[kernels[0]] = 0;
        // The list grows while it is walked: each new kernel found below is appended and gets its
        // own turn.
        for (std::size_t s = 0; s < kernels.size(); ++s) {
            kernel_la.resize(kernels.size());
            kernel_la[s].assign(kernels[s].size(), 0);
            std::vector<item> items;
            std::vector<mask> la;
            closure(static_cast<int>(s), items, la);
            // The symbol after the dot groups the items, and each group moved one place on is the
            // kernel of a successor. The map's order makes the state numbers the same on each run.
            std::map<int, std::vector<item>> next;
            for (const item& it : items)
                if (it.dot < static_cast<int>(rhs[it.rule].size()))
                    next[rhs[it.rule][it.dot]].push_back(item{it.rule, it.dot + 1});
            trans.resize(kernels.size());
            for (auto& [sym, kernel] : next) {
                // Sorting gives equal sets one form, so the lookup finds a state that already
                // exists. Lookaheads play no part in the comparison, which is what merges states
                // in the LALR manner.
                std::sort(kernel.begin(), kernel.end());
                auto found = state_of.find(kernel);
                int target;
                if (found == state_of.end()) {
                    target = static_cast<int>(kernels.size());
                    state_of[kernel] = target;
                    kernels.push_back(kernel);
                } else {
                    target = found->second;
                }
                trans[s][sym] = target;
            }
        }
        kernel_la.resize(kernels.size());
        for (std::size_t s = 0; s < kernels.size(); ++s) kernel_la[s].assign(kernels[s].size(), 0);
        trans.resize(kernels.size());
        t.nstates = static_cast<int>(kernels.size());
    }

    // Propagates lookaheads along the transitions until nothing changes.
    void lookaheads() {
        // No starting lookahead is needed although all masks begin at 0: rule 1 spells out $end,
        // so the closure of state 0 gives the rules of program that lookahead by itself.
        std::vector<item> items;
        std::vector<mask> la;
        for (bool changed = true; changed;) {
            changed = false;
            for (int s = 0; s < t.nstates; ++s) {
                closure(s, items, la);
                for (std::size_t i = 0; i < items.size(); ++i) {
                    const item& it = items[i];
                    if (it.dot >= static_cast<int>(rhs[it.rule].size())) continue;
                    int target = trans[s].at(rhs[it.rule][it.dot]);
                    const std::vector<item>& k = kernels[target];
                    // The advanced item is sure to be in the target's kernel, because lr0_states
                    // built that kernel from the same closure.
                    std::size_t j = static_cast<std::size_t>(
                        std::lower_bound(k.begin(), k.end(), item{it.rule, it.dot + 1}) - k.begin());
                    if ((kernel_la[target][j] | la[i]) != kernel_la[target][j]) {
                        kernel_la[target][j] |= la[i];
                        changed = true;
                    }
                }
            }
        }
    }

    void fill_tables() {
        int n = t.nstates;
        // An action cell holds 0 for none, the target state plus 1 for a shift, or the negated
        // rule for a reduction: a shift to state 4 is stored as 5, and rule 7 as -7.
        t.action.assign(static_cast<std::size_t>(n) * nt(), 0);
        t.go.assign(static_cast<std::size_t>(n) * t.nnonterminals, -1);
        t.default_reduction.assign(n, 0);
        t.consistent.assign(n, 0);
        std::vector<item> items;
        std::vector<mask> la;
        for (int s = 0; s < n; ++s) {
            for (auto [sym, target] : trans[s]) {
                if (term(sym)) t.action[static_cast<std::size_t>(s) * nt() + sym] = target + 1;
                else t.go[static_cast<std::size_t>(s) * t.nnonterminals + (sym - nt())] = target;
            }
            // Dot 2 in rule 1 lies behind $end, so this is the state where the engine stops. Rule
            // 1 is therefore never reduced, and the loop below leaves it out.
            for (const item& it : kernels[s])
                if (it.rule == 1 && it.dot == 2) t.accept_state = s;
            closure(s, items, la);
            std::map<int, int> tokens_of_rule;
            bool shifts = false;
            for (int sym = 0; sym < nt(); ++sym) shifts = shifts || trans[s].count(sym);
            for (std::size_t i = 0; i < items.size(); ++i) {
                const item& it = items[i];
                if (it.dot != static_cast<int>(rhs[it.rule].size()) || it.rule == 1) continue;
                tokens_of_rule.try_emplace(it.rule, 0);  // a reduction even if no token selects it
                for (int term_index = 0; term_index < nt(); ++term_index) {
                    if (!(la[i] >> term_index & 1)) continue;
                    int& cell = t.action[static_cast<std::size_t>(s) * nt() + term_index];
                    // Shifts were written first, so a shift wins over a reduction; between two
                    // reductions the item met first keeps the cell. The losing rule is noted and
                    // does not count the token.
                    if (cell != 0) {
                        std::ostringstream m;
                        m << "state " << s << " on " << t.terminal_names[term_index] << ": "
                          << (cell > 0 ? "shift" : "reduce " + std::to_string(-cell)) << " / reduce " << it.rule;
                        t.conflicts.push_back(m.str());
                        continue;
                    }
                    cell = -it.rule;
                    ++tokens_of_rule[it.rule];
                }
            }
            // Starting at -1 lets a rule chosen by no token still become the default. With rules 5
            // and 8 at two tokens each, 5 is taken.
            int best = 0, best_count = -1;
            for (auto [rule, count] : tokens_of_rule)  // ascending rule: ties keep the lower
                if (count > best_count) { best = rule; best_count = count; }
            t.default_reduction[s] = best;
            // With no token to shift and a single rule to reduce, the engine reduces before it
            // reads a token. This is how begin_header, the only choice after PROGRAM, sets addmode
            // before the next token is scanned.
            t.consistent[s] = !shifts && tokens_of_rule.size() == 1;
        }
    }
};

}  // namespace

parse_tables build_tables(const char* const* rules, int count) {
    builder b;
    b.read_rules(rules, count);
    b.nullable_and_first();
    b.lr0_states();
    b.lookaheads();
    b.fill_tables();
    // The tables are a member of the builder, so without the move they would be copied.
    return std::move(b.t);
}

const parse_tables& language_tables() {
    // Built on the first call and shared afterwards. The temporary vector lives until build_tables
    // has returned, so its data() pointer is valid throughout; if building throws, the next call
    // tries again.
    static const parse_tables tables = build_tables(grammar_productions().data(), rule_count);
    return tables;
}
