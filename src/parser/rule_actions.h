// Which action each rule runs (rule_actions, by rule number; null: the rule
// passes on the value of its first right-hand symbol), each action's
// declaration, and the production each is bound to.  make_tables writes them
// from the grammar (action_bindings.h).
#pragma once

#include "parser/grammar.h"
#include "parser/parser.h"

#include "rule_actions.inc"
