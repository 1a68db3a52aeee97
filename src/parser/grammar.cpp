/*
 * Defines the source language as rows of text, which grammar_productions hands on for table
 * building and which also name the actions to bind. Empty rules inside longer productions let an
 * action run midway: branch_to_else is reduced between the IF expression and THEN, and pushes the
 * label pair that the rest of the statement uses. Operator precedence lies in the layers
 * expression, simple_expression, term and factor, so -a * b negates the product. Actions read
 * their operands by position, so a symbol added to a production shifts the v indexes in its action
 * and in the action points after it.
 */
#include "parser/grammar.h"

#include <iterator>

// Upper-case words are tokens, quoted characters are punctuation tokens,
// $end is the end of input; a rule with nothing after "->" is empty.  Each
// action point is an empty rule of its own, used in one production, and runs
// the action of its name; any other rule runs the action named beside it, or
// none.
const grammar_rule grammar_rules[] = {
    {},
    {"$accept -> program $end"},
    {"begin_header ->"},
    {"init_program ->"},
    {"save_global_size ->"},
    {"place_start_label ->"},
    {"finish_program ->"},
    {"program -> PROGRAM begin_header ID '(' identifier_list ')' ';' init_program declarations save_global_size subprogram_declarations place_start_label compound_statement finish_program '.'"},
    {"identifier_list -> ID", "identifier_first"},
    {"identifier_list -> identifier_list ',' ID", "identifier_next"},
    {"begin_var_group ->"},
    {"declarations -> declarations VAR begin_var_group identifier_list ':' type_spec ';'", "var_group"},
    {"declarations ->"},
    {"type_spec -> standard_type", "scalar_type"},
    {"type_spec -> ARRAY '[' NUM DOTDOT NUM ']' OF standard_type", "array_type"},
    {"standard_type -> INTEGER", "integer_type"},
    {"standard_type -> REAL", "real_type"},
    {"subprogram_declarations -> subprogram_declarations subprogram_declaration ';'"},
    {"subprogram_declarations ->"},
    {"begin_subprogram ->"},
    {"begin_locals ->"},
    {"begin_body_buffering ->"},
    {"subprogram_declaration -> begin_subprogram subprogram_head begin_locals declarations begin_body_buffering compound_statement", "finish_subprogram"},
    {"declare_function ->"},
    {"finish_function_head ->"},
    {"subprogram_head -> FUNCTION ID declare_function arguments ':' standard_type finish_function_head ';'", "function_head"},
    {"declare_procedure ->"},
    {"finish_procedure_head ->"},
    {"subprogram_head -> PROCEDURE ID declare_procedure arguments finish_procedure_head ';'", "procedure_head"},
    {"begin_parameters ->"},
    {"arguments -> '(' begin_parameters parameter_list ')'"},
    {"arguments ->", "no_parameter_list"},
    {"begin_first_parameter_group ->"},
    {"parameter_list -> begin_first_parameter_group identifier_list ':' type_spec", "first_parameter_group"},
    {"begin_next_parameter_group ->"},
    {"parameter_list -> parameter_list ';' begin_next_parameter_group identifier_list ':' type_spec", "next_parameter_group"},
    {"begin_compound ->"},
    {"compound_statement -> begin_compound BEGIN optional_statements END", "compound_statement"},
    {"optional_statements -> statement_list"},
    {"optional_statements ->"},
    {"statement_list -> statement"},
    {"statement_list -> statement_list ';' statement"},
    {"statement -> variable ASSIGNOP expression", "assignment"},
    {"statement -> procedure_statement"},
    {"statement -> compound_statement", "nested_compound"},
    {"branch_to_else ->"},
    {"jump_over_else ->"},
    {"place_else_label ->"},
    {"statement -> IF expression branch_to_else THEN statement jump_over_else ELSE place_else_label statement", "if_statement"},
    {"place_loop_label ->"},
    {"branch_to_loop_exit ->"},
    {"statement -> WHILE place_loop_label expression branch_to_loop_exit DO statement", "while_statement"},
    {"variable -> ID"},
    {"variable -> ID '[' expression ']'", "array_element"},
    {"procedure_statement -> ID", "procedure_call"},
    {"begin_procedure_arguments ->"},
    {"procedure_statement -> ID '(' begin_procedure_arguments expression_list ')'", "procedure_call_with_arguments"},
    {"expression_list -> expression", "first_argument"},
    {"expression_list -> expression_list ',' expression", "next_argument"},
    {"expression -> simple_expression"},
    {"expression -> simple_expression RELOP simple_expression", "comparison"},
    {"simple_expression -> term"},
    {"simple_expression -> SIGN term", "unary_sign"},
    {"simple_expression -> simple_expression SIGN term", "additive"},
    {"simple_expression -> simple_expression OR term", "or_operation"},
    {"term -> factor"},
    {"term -> term MULOP factor", "multiplicative"},
    {"factor -> variable", "variable_factor"},
    {"begin_function_arguments ->"},
    {"factor -> ID '(' begin_function_arguments expression_list ')'", "function_call_with_arguments"},
    {"factor -> NUM"},
    {"factor -> '(' expression ')'", "parenthesised"},
    {"factor -> NOT factor", "logical_negation"},
};

// One less than the array's size because of the empty element 0. An array of four elements holds
// rules 1 to 3, so loops over the rules include rule_count itself.
const int rule_count = static_cast<int>(std::size(grammar_rules)) - 1;

// Element 0 yields a null pointer, kept so that each index is still the rule's number; read_rules
// starts at 1 and does not touch it. The vector owns only the pointers. The text they point to is
// string literals, which last for the whole run, so the pointers stay valid after the vector is
// gone.
std::vector<const char*> grammar_productions() {
    std::vector<const char*> productions;
    // Follows the order of the rows. That order matters beyond numbering: fill_tables settles ties
    // between default reductions in favour of the lower rule, so moving a row changes the numbers
    // and can change a default.
    for (const grammar_rule& r : grammar_rules) productions.push_back(r.production);
    return productions;
}
