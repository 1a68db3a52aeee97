#include <iterator>
#include <memory>
#include <new>
#include <utility>

#include "errors/errors.h"
#include "codegen/emit.h"
#include "lexer/lexer.h"
#include "parser/parser.h"
#include "parser/rule_actions.h"
#include "parser/tokens.h"
#include "symtab/symtab.h"

int parserlval = 0;
int parserchar = no_token;
void (*parser_reduce_hook)(int rule) = nullptr;
int parse_error_state = -1;
int parse_error_token = 0;

void parsererror(const char* message) { throw error(message); }

void reset_parse_engine() {
    parserlval = 0;
    parserchar = no_token;
}

namespace {

#include "parse_tables.inc"

static_assert(table_nstates < 32768 && table_nterminals < 64, "tables fit their element types");

// Token codes no grammar symbol uses read as this terminal, for which every
// state has the error action.
constexpr int unknown_terminal = table_nterminals;

// The terminal of a token code: end of input for codes not above 0.
inline int terminal_of(int code) {
    if (code <= 0) return 0;
    if (code >= static_cast<int>(std::size(table_code_to_terminal))) return unknown_terminal;
    int t = table_code_to_terminal[code];
    return t < 0 ? unknown_terminal : t;
}

// The rule a state reduces by without reading a token, or 0 when it reads
// one (and for the accepting state, which reads nothing more).
inline int reduction_without_token(int state) {
    return table_consistent[state] && state != table_accept_state ? table_default_reduction[state] : 0;
}

// The two parallel stacks: 200 entries in place, moved to the heap as they
// grow, never past 10000.
struct stacks {
    int fixed_states[parse_stack_initial];
    int fixed_values[parse_stack_initial];
    std::unique_ptr<int[]> heap_states, heap_values;
    int* states = fixed_states;
    int* values = fixed_values;
    int capacity = parse_stack_initial;
    int depth = 0;

    void push(int state, int value) {
        states[depth] = state;
        values[depth] = value;
        if (++depth == capacity) grow();
    }

    // Moves both full stacks to room twice as large.
    void grow() {
        if (capacity >= parse_stack_limit) parsererror(msg::memory_exhausted);
        int bigger = capacity * 2 < parse_stack_limit ? capacity * 2 : parse_stack_limit;
        std::unique_ptr<int[]> s(new (std::nothrow) int[bigger]);
        std::unique_ptr<int[]> v(new (std::nothrow) int[bigger]);
        if (!s || !v) parsererror(msg::memory_exhausted);
        std::copy(states, states + depth, s.get());
        std::copy(values, values + depth, v.get());
        heap_states = std::move(s);
        heap_values = std::move(v);
        states = heap_states.get();
        values = heap_values.get();
        capacity = bigger;
    }
};

}  // namespace

int parserparse() {
    stacks st;
    void (*const hook)(int) = parser_reduce_hook;
    int state = 0;  // the state on top of the stack
    st.push(state, 0);
    parserchar = no_token;
    int lookahead = 0;   // terminal of the pending token
    int token_line = 0;  // its line
    linerecord_line = 0;
    parse_error_state = -1;
    for (;;) {
        int rule = reduction_without_token(state);
        if (rule == 0) {
            if (state == table_accept_state) return 0;
            if (parserchar == no_token) {
                int code = parserlex();
                token_line = lineno;
                parserchar = code <= 0 ? 0 : code;
                lookahead = terminal_of(parserchar);
            }
            int act = lookahead == unknown_terminal ? 0 : table_action[state * table_nterminals + lookahead];
            if (act > 0) {
                state = act - 1;
                st.push(state, parserlval);
                linerecord_line = token_line;
                parserchar = no_token;
                continue;
            }
            // With no action for the token, the state's default reduction.
            rule = act < 0 ? -act : table_default_reduction[state];
            if (rule == 0) {
                parse_error_state = state;
                parse_error_token = parserchar;
                parsererror(msg::syntax_error);
            }
        }
        if (hook) hook(rule);
        int length = table_rule_length[rule];
        const int* v = st.values + (st.depth - 1 - length);
        int result = length > 0 ? v[1] : 0;
        if (action_fn a = rule_actions[rule]) a(v, result);
        st.depth -= length;
        state = table_go[st.states[st.depth - 1] * table_nnonterminals + table_rule_lhs[rule]];
        st.push(state, result);
    }
}
