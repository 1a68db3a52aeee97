// What fits where a parse stopped, read from the parse tables (never from a
// list kept by hand), and a replay of the parse over the source's tokens
// that asks whether a token would have been taken at the place it stopped.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "explain/source_text.h"
#include "parser/lalr.h"

// The terminals with an action in `state`, in the tables' order.
std::vector<int> expected_terminals(const parse_tables& t, int state);

// How a terminal reads in a sentence: "'do'", "';'", "a name".
std::string terminal_words(const parse_tables& t, int terminal);

// The terminals as one phrase, "'end' or ';'"; more than six are grouped
// ("an operator", "a statement", "an expression").
std::string expected_phrase(const parse_tables& t, const std::vector<int>& terminals);

// True when `terminal` would be shifted on top of `stack` (parse states,
// bottom first), after the reductions the engine would make for it; the
// stack is left as it is after the shift.
bool would_shift(const parse_tables& t, std::vector<int>& stack, int terminal);

// The terminals that would be shifted on top of `stack`.  When an operand
// has just ended (a '*' would be taken), the operators and brackets that
// would go on with it are left out unless nothing else fits: what is
// expected is what ends the expression.
std::vector<int> viable_terminals(const parse_tables& t, const std::vector<int>& stack);

// The parse of `tokens` without its actions: the index of the first token
// that is not taken, and the stack before it.
struct replay_stop {
    std::size_t token = 0;
    std::vector<int> stack;
};
replay_stop replay(const parse_tables& t, const token_list& tokens);
