// The parse engine and its hooks into the translation actions.
#pragma once

// Parses one whole program from the scanner, running every action; returns 0.
// Every failure leaves it as a thrown `error`.
int parserparse();
// Where a syntax error stopped the parse: the state on top of the stack and
// the token code it could not take (0 at the end of input); -1 when the last
// parse did not stop on one.  Set only on that path.
extern int parse_error_state;
extern int parse_error_token;
// Puts the token handed over between scanner and engine back to none.
void reset_parse_engine();
// Raises `error` carrying the message.
[[noreturn]] void parsererror(const char* message);

// An action sees its production's values as v[1]..v[n] (v[0], v[-1], ... are
// the symbols to the left, which is how an action point reads its production)
// and may set the result, preset to the first right-hand symbol's value.
using action_fn = void (*)(const int* v, int& result);

// Called before every reduction with its rule number (tests record the
// interleaving of actions and scanning through it); null when unused.
extern void (*parser_reduce_hook)(int rule);


constexpr int parse_stack_initial = 200;
constexpr int parse_stack_limit = 10000;
