// Which action each rule of a grammar runs.  An action point (a nonterminal
// whose one rule is empty, used in one production) runs the action of its
// name; any other rule runs the action the grammar names beside it, or none.
// make_tables writes the bindings out as C++ (rule_actions.inc), so that no
// rule number is kept by hand: the compiler refuses an action whose
// definition names another production than the one it is bound to.
#pragma once

#include <string>
#include <vector>

#include "parser/grammar.h"

struct action_binding {
    std::string action;      // empty: the rule runs none
    std::string production;  // the rule, as the grammar writes it
};

// The bindings of rules[1..count], indexed by rule (element 0 unused).
// Throws std::invalid_argument naming the fault when an action is bound to
// two rules, when an action point is named another action or used in other
// than one production, or when a name is no C++ identifier.
std::vector<action_binding> bind_actions(const grammar_rule* rules, int count);

// The bindings as C++: each action's declaration, the production each is
// bound to (bound_production::NAME), and rule_actions, the action of each
// rule or null.
std::string action_table_text(const std::vector<action_binding>& bindings);
