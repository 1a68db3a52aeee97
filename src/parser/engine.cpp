#include <array>
#include <iterator>
#include <memory>
#include <new>
#include <tuple>
#include <utility>

#include "lexer/lexer.h"
#include "parser/parser.h"
#include "parser/rule_actions.h"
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

// A unit rule without an action (term -> factor) passes its value on and
// leaves the stack as deep as it found it: reducing it only changes the
// state on top.
constexpr auto passes_through = [] {
    std::array<bool, rule_count + 1> t{};
    for (int r = 1; r <= rule_count; ++r)
        t[static_cast<std::size_t>(r)] = table_rule_length[r] == 1 && rule_actions[r] == nullptr;
    return t;
}();

// Two thirds of a long program's reductions are such rules, most of them in
// states that reduce without reading a token.  A move into such a state and
// the reductions that follow are one move, straight to the state they end
// in: the tables below are folded so.  No token is read and no action runs
// in between, so the actions and the scanning keep their order.
constexpr int settle(int from, int to) {
    for (int steps = 0; to >= 0 && table_consistent[to] && passes_through[table_default_reduction[to]]; ++steps) {
        if (steps == table_nstates) throw "a cycle of unit rules";  // stops the build
        to = table_go[from * table_nnonterminals + table_rule_lhs[table_default_reduction[to]]];
    }
    return to;
}

constexpr auto folded_action = [] {
    std::array<short, std::size(table_action)> t{};
    for (int s = 0; s < table_nstates; ++s)
        for (int a = 0; a < table_nterminals; ++a) {
            int k = s * table_nterminals + a;
            t[static_cast<std::size_t>(k)] =
                static_cast<short>(table_action[k] > 0 ? settle(s, table_action[k] - 1) + 1 : table_action[k]);
        }
    return t;
}();

constexpr auto folded_go = [] {
    std::array<short, std::size(table_go)> t{};
    for (int s = 0; s < table_nstates; ++s)
        for (int n = 0; n < table_nnonterminals; ++n) {
            int k = s * table_nnonterminals + n;
            t[static_cast<std::size_t>(k)] = static_cast<short>(settle(s, table_go[k]));
        }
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
            int act = lookahead >= 0 ? folded_action[static_cast<std::size_t>(state * table_nterminals + lookahead)] : 0;
            if (act > 0) {
                state = act - 1;
                push(state, parserlval);
                parserchar = no_token;
                continue;
            }
            if (act < 0) r = rule_reduction(-act, false);
            else if (r.rule == 0) parsererror(msg::syntax_error);
        }
        if (parser_reduce_hook) parser_reduce_hook(r.rule);
        if (passes_through[r.rule]) {
            // Only the top state changes.
            state = folded_go[static_cast<std::size_t>(states[depth - 2] * table_nnonterminals + r.lhs)];
            states[depth - 1] = state;
            continue;
        }
        int n = r.length;
        const int* v = values + (depth - 1 - n);
        int result = n > 0 ? v[1] : 0;
        if (action_fn a = rule_actions[r.rule]) a(v, result);
        depth -= n;
        state = folded_go[static_cast<std::size_t>(states[depth - 1] * table_nnonterminals + r.lhs)];
        push(state, result);
    }
}
