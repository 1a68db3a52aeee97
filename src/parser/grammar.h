// The source language's grammar, written once as data.  Rule numbers index
// grammar_rules; rule 0 is unused so that the numbers read as written.
#pragma once

constexpr int rule_count = 72;
extern const char* const grammar_rules[rule_count + 1];
