#include <iterator>
#include <memory>
#include <new>

#include "lexer/lexer.h"
#include "parser/parser.h"
#include "parser/tokens.h"
#include "symtab/symtab.h"

int parserlval = 0;
int parserchar = no_token;
void (*parser_reduce_hook)(int rule) = nullptr;

void parsererror(const char* message) { throw error(message); }

namespace {

#include "parse_tables.inc"
#include "symtab/messages.h"

static_assert(table_nstates < 32768 && table_nterminals < 64, "tables fit their element types");

// The terminal of a token code: end of input for codes not above 0, -1 for a
// code no grammar symbol uses.
inline int terminal_of(int code) {
    if (code <= 0) return 0;
    if (code >= static_cast<int>(std::size(table_code_to_terminal))) return -1;
    return table_code_to_terminal[code];
}

// The two parallel stacks: fixed storage of 200 entries, moved to the heap
// as they grow, never past 10000.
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
    st.push(0, 0);
    parserchar = no_token;
    int lookahead = -1;  // terminal of the pending token
    for (;;) {
        int state = st.states[st.depth - 1];
        if (state == table_accept_state) return 0;
        int rule;
        if (table_consistent[state]) {
            rule = table_default_reduction[state];
        } else {
            if (parserchar == no_token) {
                int code = parserlex();
                parserchar = code <= 0 ? 0 : code;
                lookahead = terminal_of(parserchar);
            }
            int act = lookahead >= 0 ? table_action[state * table_nterminals + lookahead] : 0;
            if (act > 0) {
                st.push(act - 1, parserlval);
                parserchar = no_token;
                continue;
            }
            rule = act < 0 ? -act : table_default_reduction[state];
            if (rule == 0) parsererror(msg::syntax_error);
        }
        int n = table_rule_length[rule];
        const int* v = st.values + (st.depth - 1 - n);
        int result = n > 0 ? v[1] : 0;
        if (parser_reduce_hook) parser_reduce_hook(rule);
        if (action_fn a = rule_actions[rule]) a(v, result);
        st.depth -= n;
        int from = st.states[st.depth - 1];
        st.push(table_go[from * table_nnonterminals + table_rule_lhs[rule]], result);
    }
}
