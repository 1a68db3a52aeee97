// The source language's grammar, written once as data.  Rule numbers index
// grammar_rules; rule 0 is unused so that the numbers read as written.
#pragma once

#include <vector>

struct grammar_rule {
    const char* production = nullptr;
    // The action a reduction by the rule runs, beside the one an action
    // point runs by its own name (action_bindings.h).
    const char* action = nullptr;
};

extern const grammar_rule grammar_rules[];
extern const int rule_count;  // rules 1..rule_count

// The productions of grammar_rules, indexed alike, as build_tables takes them.
std::vector<const char*> grammar_productions();
