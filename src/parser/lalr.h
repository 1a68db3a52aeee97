// LALR(1) parse tables, built from the grammar data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct parse_tables {
    int nterminals = 0;     // terminal 0 is the end of input
    int nnonterminals = 0;  // nonterminal 0 is $accept
    int nstates = 0;
    int accept_state = -1;  // reached by shifting the end of input after program
    std::vector<std::string> terminal_names, nonterminal_names;
    std::vector<int> terminal_code;  // token code of each terminal
    std::vector<int> rule_lhs;       // nonterminal of each rule
    std::vector<int> rule_length;    // right-hand symbols of each rule
    // action[s * nterminals + t]: 0 no entry, v > 0 shift to state v - 1, v < 0 reduce by rule -v.
    std::vector<int> action;
    // go[s * nnonterminals + n]: the state after the nonterminal n, or -1.
    std::vector<int> go;
    std::vector<int> default_reduction;  // rule reduced on most tokens (lower rule on a tie), or 0
    std::vector<char> consistent;        // shifts no token and reduces by one rule
    std::vector<std::string> conflicts;  // the grammar has none; any found are listed here

    // The terminal of a token code, or -1 for a code no grammar symbol uses.
    int terminal_of(int code) const {
        if (code <= 0) return 0;
        if (code >= static_cast<int>(code_to_terminal.size())) return -1;
        return code_to_terminal[code];
    }
    std::vector<int> code_to_terminal;
};

// Builds the tables of rules[1..count] (rule 1 the accepting rule).
parse_tables build_tables(const char* const* rules, int count);
// The tables of the source language, built on first use.
const parse_tables& language_tables();
