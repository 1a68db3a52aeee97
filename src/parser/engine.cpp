#include <array>
#include <iterator>
#include <memory>
#include <new>
#include <tuple>
#include <utility>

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

// A reduction packed for one load: the rule, its length and its left-hand
// side; for a state, also whether it reduces without reading a token.
struct reduction {
    unsigned char rule, length, lhs, consistent;
};

constexpr reduction rule_reduction(int rule, bool consistent) {
    return {static_cast<unsigned char>(rule), table_rule_length[rule], table_rule_lhs[rule],
            static_cast<unsigned char>(consistent)};
}

// Each state's default reduction, so that a consistent state costs one load.
constexpr auto state_reductions = [] {
    std::array<reduction, table_nstates> t{};
    for (int s = 0; s < table_nstates; ++s)
        t[static_cast<std::size_t>(s)] = rule_reduction(table_default_reduction[s], table_consistent[s] != 0);
    return t;
}();

// Storage of the two parallel stacks: 200 entries in place, moved to the
// heap as they grow, never past 10000.  The parser keeps its stack pointers
// and depth in locals of its own, out of memory the actions can reach.
struct stack_storage {
    int fixed_states[parse_stack_initial];
    int fixed_values[parse_stack_initial];
    std::unique_ptr<int[]> heap_states, heap_values;
    int capacity = parse_stack_initial;

    // Moves the `depth` entries of both full stacks to room twice as large.
    std::pair<int*, int*> grow(const int* states, const int* values, int depth) {
        if (capacity >= parse_stack_limit) parsererror(msg::memory_exhausted);
        int bigger = capacity * 2 < parse_stack_limit ? capacity * 2 : parse_stack_limit;
        std::unique_ptr<int[]> s(new (std::nothrow) int[bigger]);
        std::unique_ptr<int[]> v(new (std::nothrow) int[bigger]);
        if (!s || !v) parsererror(msg::memory_exhausted);
        std::copy(states, states + depth, s.get());
        std::copy(values, values + depth, v.get());
        heap_states = std::move(s);
        heap_values = std::move(v);
        capacity = bigger;
        return {heap_states.get(), heap_values.get()};
    }
};

}  // namespace

int parserparse() {
    stack_storage storage;
    int* states = storage.fixed_states;
    int* values = storage.fixed_values;
    int capacity = storage.capacity;
    int depth = 0;
    auto push = [&](int state, int value) {
        states[depth] = state;
        values[depth] = value;
        if (++depth == capacity) {
            std::tie(states, values) = storage.grow(states, values, depth);
            capacity = storage.capacity;
        }
    };
    int state = 0;  // the state on top of the stack
    push(state, 0);
    parserchar = no_token;
    int lookahead = -1;  // terminal of the pending token
    for (;;) {
        if (state == table_accept_state) return 0;
        reduction r = state_reductions[static_cast<std::size_t>(state)];
        if (!r.consistent) {
            if (parserchar == no_token) {
                int code = parserlex();
                parserchar = code <= 0 ? 0 : code;
                lookahead = terminal_of(parserchar);
            }
            int act = lookahead >= 0 ? table_action[state * table_nterminals + lookahead] : 0;
            if (act > 0) {
                state = act - 1;
                push(state, parserlval);
                parserchar = no_token;
                continue;
            }
            if (act < 0) r = rule_reduction(-act, false);
            else if (r.rule == 0) parsererror(msg::syntax_error);
        }
        int n = r.length;
        const int* v = values + (depth - 1 - n);
        int result = n > 0 ? v[1] : 0;
        if (parser_reduce_hook) parser_reduce_hook(r.rule);
        if (action_fn a = rule_actions[r.rule]) a(v, result);
        depth -= n;
        state = table_go[states[depth - 1] * table_nnonterminals + r.lhs];
        push(state, result);
    }
}
