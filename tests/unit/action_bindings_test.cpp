// The binding of actions to rules that make_tables writes: by an action
// point's name or by the name beside a rule, each action bound once.
#include <gtest/gtest.h>

#include <iterator>
#include <stdexcept>
#include <string>

#include "parser/action_bindings.h"
#include "parser/grammar.h"
#include "parser/rule_actions.h"

namespace {

// The fault bind_actions names, or "" when it takes the grammar.
template <std::size_t n>
std::string refusal(const grammar_rule (&rules)[n]) {
    try {
        bind_actions(rules, static_cast<int>(n) - 1);
        return "";
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
}

}  // namespace

// An action point runs its own action; a rule of a nonterminal with two
// rules, empty or not, runs only the action named beside it.
TEST(action_bindings, action_points_by_name_other_rules_by_the_name_beside_them) {
    const grammar_rule rules[] = {{},
                                  {"$accept -> s $end"},
                                  {"mark ->"},
                                  {"s -> 'a' mark x", "whole"},
                                  {"x -> 'b'"},
                                  {"x ->"}};
    std::vector<action_binding> b = bind_actions(rules, 5);
    ASSERT_EQ(b.size(), 6u);
    EXPECT_EQ(b[1].action, "");
    EXPECT_EQ(b[2].action, "mark");
    EXPECT_EQ(b[3].action, "whole");
    EXPECT_EQ(b[3].production, "s -> 'a' mark x");
    EXPECT_EQ(b[4].action, "");
    EXPECT_EQ(b[5].action, "");
    EXPECT_EQ(action_table_text(b),
              "// Which action each rule runs, written by make_tables from the grammar; do not edit.\n"
              "void mark(const int* v, int& result);\n"
              "void whole(const int* v, int& result);\n"
              "namespace bound_production {\n"
              "inline constexpr char mark[] = \"mark ->\";\n"
              "inline constexpr char whole[] = \"s -> 'a' mark x\";\n"
              "}  // namespace bound_production\n"
              "inline constexpr action_fn rule_actions[] = {\n"
              "    nullptr,\n"
              "    nullptr,\n"
              "    mark,\n"
              "    whole,\n"
              "    nullptr,\n"
              "    nullptr,\n"
              "};\n");
}

TEST(action_bindings, a_production_is_written_as_a_cpp_string) {
    const grammar_rule rules[] = {{}, {"$accept -> s $end"}, {R"(s -> '"' '\')", "quotes"}};
    std::string text = action_table_text(bind_actions(rules, 2));
    EXPECT_NE(text.find(R"(inline constexpr char quotes[] = "s -> '\"' '\\'";)"), std::string::npos) << text;
}

TEST(action_bindings, one_action_bound_to_two_rules_is_refused) {
    const grammar_rule twice[] = {{}, {"$accept -> s $end"}, {"s -> 'a'", "one"}, {"s -> 'b'", "one"}};
    EXPECT_EQ(refusal(twice), "action one is bound to two rules: s -> 'a' and s -> 'b'");
    const grammar_rule apart[] = {{}, {"$accept -> s $end"}, {"s -> 'a'", "one"}, {"s -> 'b'", "two"}};
    EXPECT_EQ(refusal(apart), "");
    // An action point's own name counts as well.
    const grammar_rule point[] = {{}, {"$accept -> s $end"}, {"m ->"}, {"s -> m 'a'", "m"}};
    EXPECT_EQ(refusal(point), "action m is bound to two rules: m -> and s -> m 'a'");
}

TEST(action_bindings, an_action_point_runs_the_action_of_its_name_only) {
    const grammar_rule renamed[] = {{}, {"$accept -> s $end"}, {"m ->", "other"}, {"s -> m 'a'"}};
    EXPECT_EQ(refusal(renamed), "action point m runs the action of its name, not other");
}

TEST(action_bindings, an_action_point_is_used_in_one_production) {
    const grammar_rule unused[] = {{}, {"$accept -> s $end"}, {"m ->"}, {"s -> 'a'"}};
    EXPECT_EQ(refusal(unused), "action point m is used in 0 productions, not one");
    const grammar_rule once[] = {{}, {"$accept -> s $end"}, {"m ->"}, {"s -> m 'a'"}};
    EXPECT_EQ(refusal(once), "");
    const grammar_rule twice[] = {{}, {"$accept -> s $end"}, {"m ->"}, {"s -> m 'a' m"}};
    EXPECT_EQ(refusal(twice), "action point m is used in 2 productions, not one");
}

TEST(action_bindings, an_action_name_is_a_cpp_identifier) {
    const grammar_rule spaced[] = {{}, {"$accept -> s $end"}, {"s -> 'a'", "two words"}};
    EXPECT_EQ(refusal(spaced), "action name \"two words\" is no identifier");
    const grammar_rule digit[] = {{}, {"$accept -> s $end"}, {"s -> 'a'", "9lives"}};
    EXPECT_EQ(refusal(digit), "action name \"9lives\" is no identifier");
    const grammar_rule empty[] = {{}, {"$accept -> s $end"}, {"s -> 'a'", ""}};
    EXPECT_EQ(refusal(empty), "action name \"\" is no identifier");
    const grammar_rule fine[] = {{}, {"$accept -> s $end"}, {"s -> 'a'", "_Lives9"}};
    EXPECT_EQ(refusal(fine), "");
    const grammar_rule dashed[] = {{}, {"$accept -> s $end"}, {"be-gin ->"}, {"s -> be-gin 'a'"}};
    EXPECT_EQ(refusal(dashed), "action name \"be-gin\" is no identifier");
}

// The language's grammar: its 24 action points and the 32 rules that end
// a construct with an action, bound as the compiler's table has them.
TEST(action_bindings, the_language_binds_56_actions_as_the_compiler_runs_them) {
    std::vector<action_binding> b = bind_actions(grammar_rules, rule_count);
    ASSERT_EQ(std::size(rule_actions), static_cast<std::size_t>(rule_count) + 1);
    int points = 0, named = 0;
    for (int r = 1; r <= rule_count; ++r) {
        if (b[r].action.empty()) {
            EXPECT_EQ(rule_actions[r], nullptr) << b[r].production;
            continue;
        }
        EXPECT_NE(rule_actions[r], nullptr) << b[r].production;
        (grammar_rules[r].action ? named : points) += 1;
    }
    EXPECT_EQ(points, 24);
    EXPECT_EQ(named, 32);
    auto rule_of = [&](const std::string& production) {
        for (int r = 1; r <= rule_count; ++r)
            if (b[r].production == production) return r;
        return 0;
    };
    EXPECT_EQ(rule_actions[rule_of("begin_header ->")], begin_header);
    EXPECT_EQ(rule_actions[rule_of("identifier_list -> identifier_list ',' ID")], identifier_next);
    EXPECT_EQ(rule_actions[rule_of("factor -> NOT factor")], logical_negation);
}
