// The LALR(1) construction, on the language's grammar and on small grammars
// whose answers are known.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "parser/grammar.h"
#include "parser/lalr.h"
#include "parser/tokens.h"

namespace {

int terminal(const parse_tables& t, int code) { return t.terminal_of(code); }

}  // namespace

TEST(lalr, language_grammar_has_no_conflicts) {
    const parse_tables& t = language_tables();
    EXPECT_TRUE(t.conflicts.empty()) << t.conflicts.front();
    EXPECT_GE(t.accept_state, 0);
    EXPECT_EQ(t.nterminals, 1 + 8 + 24);          // end of input, punctuation, named tokens
    EXPECT_EQ(t.nnonterminals, 1 + 21 + 24);      // $accept, the phrases, the action points
    for (int r = 1; r <= rule_count; ++r) EXPECT_GE(t.rule_lhs[r], 0);
}

TEST(lalr, undefined_codes_map_to_no_terminal) {
    const parse_tables& t = language_tables();
    EXPECT_EQ(terminal(t, 0), 0);
    EXPECT_EQ(terminal(t, -61), 0);  // a high byte ends the input
    EXPECT_EQ(terminal(t, '}'), -1);
    EXPECT_EQ(terminal(t, 12), -1);
    EXPECT_GE(terminal(t, SIGN), 0);
    EXPECT_GE(terminal(t, '['), 0);
}

// Every state that reduces picks its default as the rule covering most
// tokens, the lower rule on a tie; consistent states shift nothing.
TEST(lalr, default_reductions_and_consistent_states) {
    const parse_tables& t = language_tables();
    for (int s = 0; s < t.nstates; ++s) {
        std::vector<int> count(rule_count + 1, 0);
        bool shifts = false;
        for (int a = 0; a < t.nterminals; ++a) {
            int act = t.action[s * t.nterminals + a];
            if (act > 0) shifts = true;
            if (act < 0) ++count[-act];
        }
        int best = 0;
        for (int r = 1; r <= rule_count; ++r)
            if (count[r] > count[best]) best = r;
        int rules = 0;
        for (int r = 1; r <= rule_count; ++r) rules += count[r] > 0;
        if (rules > 0) {
            EXPECT_EQ(t.default_reduction[s], best) << "state " << s;
        }
        if (t.consistent[s]) {
            EXPECT_TRUE(!shifts && rules == 1) << "state " << s;
        }
    }
}

// The classic grammar that SLR(1) cannot parse but LALR(1) can.
TEST(lalr, lookaheads_are_lalr_not_slr) {
    const char* rules[] = {nullptr,
                           "$accept -> s $end",
                           "s -> l '=' r",
                           "s -> r",
                           "l -> '*' r",
                           "l -> ID",
                           "r -> l"};
    parse_tables t = build_tables(rules, 6);
    EXPECT_TRUE(t.conflicts.empty());
}

// A grammar that is LR(1) but whose merged LALR states clash.
TEST(lalr, merged_states_report_reduce_reduce_conflicts) {
    const char* rules[] = {nullptr,
                           "$accept -> s $end",
                           "s -> 'a' x 'd'",
                           "s -> 'b' y 'd'",
                           "s -> 'a' y 'e'",
                           "s -> 'b' x 'e'",
                           "x -> 'c'",
                           "y -> 'c'"};
    parse_tables t = build_tables(rules, 7);
    EXPECT_FALSE(t.conflicts.empty());
}

namespace generated {
#include "parse_tables.inc"
}

// The tables the compiler is built with are those the construction gives.
TEST(lalr, built_in_tables_match_the_construction) {
    const parse_tables& t = language_tables();
    ASSERT_EQ(generated::table_nstates, t.nstates);
    ASSERT_EQ(generated::table_nterminals, t.nterminals);
    ASSERT_EQ(generated::table_nnonterminals, t.nnonterminals);
    EXPECT_EQ(generated::table_accept_state, t.accept_state);
    EXPECT_TRUE(std::equal(t.action.begin(), t.action.end(), std::begin(generated::table_action)));
    EXPECT_TRUE(std::equal(t.go.begin(), t.go.end(), std::begin(generated::table_go)));
    EXPECT_TRUE(std::equal(t.default_reduction.begin(), t.default_reduction.end(),
                           std::begin(generated::table_default_reduction)));
    EXPECT_TRUE(std::equal(t.consistent.begin(), t.consistent.end(), std::begin(generated::table_consistent)));
}
