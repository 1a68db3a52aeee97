// Translation state shared by the action groups, and the actions themselves.
// Each action is named after its action point, or after the construct whose
// rule it ends; the rule table in rule_actions.h binds them to rule numbers.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "isa/isa.h"
#include "symtab/symtab.h"

extern std::vector<int> decl;    // identifiers of the declaration group being read
extern entry declentry;          // the type being declared
extern int startlabel;           // lab0, the main body's label
extern std::vector<int> params;  // parameters of the subprogram head being read
// Label pairs of the if and while statements under way: element 0 is where a
// failed test jumps (else branch, loop exit), element 1 the other label.
extern std::vector<std::array<int, 2>> compoundstack;
// Argument lists of the calls under way, flattened: `arguments` holds every
// list, `argument_lists` where each begins.
extern std::vector<int> arguments;
extern std::vector<std::size_t> argument_lists;

// Gives every identifier in decl the type in declentry, and storage.
void assign_types();
// Offsets 8, 12, ... to the head's variables, from the newest down.
void assign_parameter_offsets();
// Checks and pushes the top argument list for subprogram f; returns its length.
int push_params(int f);
// One read or write instruction per argument of the top list; an argument
// of read that is not a variable is refused when its turn comes.
void buildinfunction(isa::opcode op);

// Puts the actions' state above back to that of a fresh run.
void reset_translation_state();

#define ACTION(name) void name(const int* v, int& result)
// program and declarations
ACTION(begin_header); ACTION(init_program); ACTION(save_global_size); ACTION(place_start_label);
ACTION(finish_program); ACTION(identifier_first); ACTION(identifier_next); ACTION(begin_var_group);
ACTION(var_group); ACTION(scalar_type); ACTION(array_type); ACTION(integer_type); ACTION(real_type);
// subprograms
ACTION(begin_subprogram); ACTION(begin_locals); ACTION(begin_body_buffering); ACTION(finish_subprogram);
ACTION(declare_function); ACTION(finish_function_head); ACTION(function_head); ACTION(declare_procedure);
ACTION(finish_procedure_head); ACTION(procedure_head); ACTION(begin_parameters); ACTION(no_arguments);
ACTION(begin_first_parameter_group); ACTION(first_parameter_group); ACTION(begin_next_parameter_group);
ACTION(next_parameter_group);
// statements
ACTION(begin_compound); ACTION(compound_statement); ACTION(nested_compound); ACTION(assignment);
ACTION(branch_to_else); ACTION(jump_over_else); ACTION(place_else_label); ACTION(if_statement);
ACTION(place_loop_label); ACTION(branch_to_loop_exit); ACTION(while_statement);
// expressions
ACTION(array_element); ACTION(comparison); ACTION(unary_sign); ACTION(additive); ACTION(or_operation);
ACTION(multiplicative); ACTION(parenthesised); ACTION(negation);
// calls
ACTION(procedure_call); ACTION(begin_procedure_arguments); ACTION(procedure_call_with_arguments);
ACTION(first_argument); ACTION(next_argument); ACTION(variable_factor); ACTION(begin_function_arguments);
ACTION(function_call_with_arguments);
#undef ACTION
