// Compiled, never linked, by the action_binding tests: one action's
// definition per case, beside the production the grammar binds it to or not.
#include "parser/actions.h"

#if CASE == 1
// Bound as the grammar says.
ACTION(identifier_next, "identifier_list -> identifier_list ',' ID") { (void)v[3]; }
#elif CASE == 2
// Beside the production of the rule before.
ACTION(identifier_next, "identifier_list -> ID") { (void)v[3]; }
#elif CASE == 3
// An action the grammar binds to no rule.
ACTION(no_such_action, "identifier_list -> ID") { (void)v[1]; }
#endif
