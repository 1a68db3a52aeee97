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
int parser_lastline = 0;

void parsererror(const char* message) { throw error(message); }

namespace {

#include "parse_tables.inc"
#include "symtab/messages.h"

static_assert(table_nstates < 32768 && table_nterminals < 64, "tables fit their element types");

// Token codes no grammar symbol uses read as this terminal, for which every
// state has the error action.
constexpr int unknown_terminal = table_nterminals;
constexpr int columns = table_nterminals + 1;

// The terminal of a token code: end of input for codes not above 0.
inline int terminal_of(int code) {
    if (code <= 0) return 0;
    if (code >= static_cast<int>(std::size(table_code_to_terminal))) return unknown_terminal;
    int t = table_code_to_terminal[code];
    return t < 0 ? unknown_terminal : t;
}

// What a reduction needs of its rule, in one load.
struct rule_info {
    unsigned char length, lhs;
    // A unit rule without an action (term -> factor) passes its value on
    // and leaves the stack as deep as it found it: reducing it only changes
    // the state on top.
    bool passes_through;
};

constexpr auto rules = [] {
    std::array<rule_info, rule_count + 1> t{};
    for (int r = 1; r <= rule_count; ++r)
        t[static_cast<std::size_t>(r)] = {table_rule_length[r], table_rule_lhs[r],
                                          table_rule_length[r] == 1 && !rule_actions[r].present};
    return t;
}();

// The rule a state reduces by without reading a token, or 0 when it reads
// one (and for the accepting state, which reads nothing more).
constexpr int reduction_without_token(int state) {
    return table_consistent[state] && state != table_accept_state ? table_default_reduction[state] : 0;
}

// More than half of a long program's reductions are by unit rules without an
// action, most of them in states that reduce without reading a token.  A
// move into such a state and the reductions that follow are one move,
// straight to the state they end in: the tables below are folded so.  No
// token is read and no action runs in between, so the actions and the
// scanning keep their order.
constexpr int settle(int from, int to) {
    for (int steps = 0; to >= 0 && rules[static_cast<std::size_t>(reduction_without_token(to))].passes_through;
         ++steps) {
        if (steps == table_nstates) throw "a cycle of unit rules";  // stops the build
        to = table_go[from * table_nnonterminals + table_rule_lhs[table_default_reduction[to]]];
    }
    return to;
}

// A move is packed with what its state does next, so that one load tells
// both: the state plus one in the low byte, above it the state's reduction
// without a token.  A shift's move is positive; a reduction is minus its
// rule, an error 0.
constexpr int move_bits = 8;
static_assert(table_nstates + 1 < (1 << move_bits) && (rule_count << move_bits) < 32768, "a move fits a short");
constexpr short pack_move(int state) {
    return static_cast<short>((state + 1) | reduction_without_token(state) << move_bits);
}
inline int move_state(int move) { return (move & ((1 << move_bits) - 1)) - 1; }
inline int move_reduction(int move) { return move >> move_bits; }

constexpr auto folded_action = [] {
    std::array<short, std::size_t{table_nstates} * columns> t{};
    for (int s = 0; s < table_nstates; ++s)
        for (int a = 0; a < table_nterminals; ++a) {
            int act = table_action[s * table_nterminals + a];
            t[static_cast<std::size_t>(s * columns + a)] =
                static_cast<short>(act > 0 ? pack_move(settle(s, act - 1)) : act);
        }
    return t;
}();

constexpr auto folded_go = [] {
    std::array<short, std::size(table_go)> t{};
    for (int s = 0; s < table_nstates; ++s)
        for (int n = 0; n < table_nnonterminals; ++n) {
            int k = s * table_nnonterminals + n;
            int to = settle(s, table_go[k]);
            t[static_cast<std::size_t>(k)] = static_cast<short>(to < 0 ? 0 : pack_move(to));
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
    void (*const hook)(int) = parser_reduce_hook;
    int state = 0;                                // the state on top of the stack
    int rule = reduction_without_token(state);    // its reduction without a token, or 0
    push(state, 0);
    parserchar = no_token;
    int lookahead = 0;  // terminal of the pending token
    int token_line = 0;  // its line
    parser_lastline = 0;
    for (;;) {
        if (rule == 0) {
            if (state == table_accept_state) return 0;
            if (parserchar == no_token) {
                int code = parserlex();
                token_line = lineno;
                parserchar = code <= 0 ? 0 : code;
                lookahead = terminal_of(parserchar);
            }
            int act = folded_action[static_cast<std::size_t>(state * columns + lookahead)];
            if (act > 0) {
                state = move_state(act);
                rule = move_reduction(act);
                push(state, parserlval);
                parser_lastline = token_line;
                parserchar = no_token;
                continue;
            }
            // With no action for the token, the state's default reduction.
            rule = act < 0 ? -act : table_default_reduction[state];
            if (rule == 0) parsererror(msg::syntax_error);
        }
        if (hook) hook(rule);
        rule_info r = rules[static_cast<std::size_t>(rule)];
        int move;
        if (r.passes_through) {
            // Only the top state changes.
            move = folded_go[static_cast<std::size_t>(states[depth - 2] * table_nnonterminals + r.lhs)];
            state = move_state(move);
            rule = move_reduction(move);
            states[depth - 1] = state;
            continue;
        }
        const int* v = values + (depth - 1 - r.length);
        int result = r.length > 0 ? v[1] : 0;
        if (action_fn a = rule_actions[rule].run) a(v, result);
        depth -= r.length;
        move = folded_go[static_cast<std::size_t>(states[depth - 1] * table_nnonterminals + r.lhs)];
        state = move_state(move);
        rule = move_reduction(move);
        push(state, result);
    }
}
