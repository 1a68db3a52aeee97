// The source language's grammar, written once as data.  A rule's number is
// its place in grammar_rules, from 1 for the accepting rule; element 0 is
// unused, as 0 means no rule in the parse tables.
#pragma once

#include <vector>

struct grammar_rule {
    const char* production = nullptr;
    // The action a reduction by a rule that ends a construct runs, or null
    // for none.  An action point names none: it runs the action of its own
    // name (action_bindings.h).
    const char* action = nullptr;
};

extern const grammar_rule grammar_rules[];
extern const int rule_count;  // rules 1..rule_count

// The productions of grammar_rules, indexed alike, as build_tables takes them.
std::vector<const char*> grammar_productions();
