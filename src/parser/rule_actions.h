// Which action each rule runs; rules without one pass on the value of their
// first right-hand symbol.  A constant, so that the engine can fold away the
// unit rules without one when it is built: whether a rule has an action is
// written out beside it, since a compiler need not treat the address of a
// function as a constant it can compare.
#pragma once

#include "parser/actions.h"
#include "parser/grammar.h"
#include "parser/parser.h"

struct rule_action {
    action_fn run;
    bool present;
};
#define ACTION(f) rule_action{f, true}
#define NO_ACTION rule_action{nullptr, false}

inline constexpr rule_action rule_actions[rule_count + 1] = {
    NO_ACTION,
    /*  1 */ NO_ACTION,
    /*  2 */ ACTION(begin_header),
    /*  3 */ ACTION(init_program),
    /*  4 */ ACTION(save_global_size),
    /*  5 */ ACTION(place_start_label),
    /*  6 */ ACTION(finish_program),
    /*  7 */ NO_ACTION,
    /*  8 */ ACTION(identifier_first),
    /*  9 */ ACTION(identifier_next),
    /* 10 */ ACTION(begin_var_group),
    /* 11 */ ACTION(var_group),
    /* 12 */ NO_ACTION,
    /* 13 */ ACTION(scalar_type),
    /* 14 */ ACTION(array_type),
    /* 15 */ ACTION(integer_type),
    /* 16 */ ACTION(real_type),
    /* 17 */ NO_ACTION,
    /* 18 */ NO_ACTION,
    /* 19 */ ACTION(begin_subprogram),
    /* 20 */ ACTION(begin_locals),
    /* 21 */ ACTION(begin_body_buffering),
    /* 22 */ ACTION(finish_subprogram),
    /* 23 */ ACTION(declare_function),
    /* 24 */ ACTION(finish_function_head),
    /* 25 */ ACTION(function_head),
    /* 26 */ ACTION(declare_procedure),
    /* 27 */ ACTION(finish_procedure_head),
    /* 28 */ ACTION(procedure_head),
    /* 29 */ ACTION(begin_parameters),
    /* 30 */ NO_ACTION,
    /* 31 */ ACTION(no_arguments),
    /* 32 */ ACTION(begin_first_parameter_group),
    /* 33 */ ACTION(first_parameter_group),
    /* 34 */ ACTION(begin_next_parameter_group),
    /* 35 */ ACTION(next_parameter_group),
    /* 36 */ ACTION(begin_compound),
    /* 37 */ ACTION(compound_statement),
    /* 38 */ NO_ACTION,
    /* 39 */ NO_ACTION,
    /* 40 */ NO_ACTION,
    /* 41 */ NO_ACTION,
    /* 42 */ ACTION(assignment),
    /* 43 */ NO_ACTION,
    /* 44 */ ACTION(nested_compound),
    /* 45 */ ACTION(branch_to_else),
    /* 46 */ ACTION(jump_over_else),
    /* 47 */ ACTION(place_else_label),
    /* 48 */ ACTION(if_statement),
    /* 49 */ ACTION(place_loop_label),
    /* 50 */ ACTION(branch_to_loop_exit),
    /* 51 */ ACTION(while_statement),
    /* 52 */ NO_ACTION,
    /* 53 */ ACTION(array_element),
    /* 54 */ ACTION(procedure_call),
    /* 55 */ ACTION(begin_procedure_arguments),
    /* 56 */ ACTION(procedure_call_with_arguments),
    /* 57 */ ACTION(first_argument),
    /* 58 */ ACTION(next_argument),
    /* 59 */ NO_ACTION,
    /* 60 */ ACTION(comparison),
    /* 61 */ NO_ACTION,
    /* 62 */ ACTION(unary_sign),
    /* 63 */ ACTION(additive),
    /* 64 */ ACTION(or_operation),
    /* 65 */ NO_ACTION,
    /* 66 */ ACTION(multiplicative),
    /* 67 */ ACTION(variable_factor),
    /* 68 */ ACTION(begin_function_arguments),
    /* 69 */ ACTION(function_call_with_arguments),
    /* 70 */ NO_ACTION,
    /* 71 */ ACTION(parenthesised),
    /* 72 */ ACTION(negation),
};

#undef ACTION
#undef NO_ACTION
