// Expressions: operators with integer/real coercion, comparison, logical negation,
// array elements.
#include "codegen/codegen.h"
#include "parser/actions.h"
#include "errors/errors.h"
#include "codegen/guards.h"

namespace {

using isa::opcode;

// RELOP values in the scanner's order: =, <>, >, >=, <, <=.
constexpr opcode relop_jumps[] = {opcode::je, opcode::jne, opcode::jg, opcode::jge, opcode::jl, opcode::jle};
// MULOP values: *, /, div, mod, and.
constexpr opcode mulop_operations[] = {opcode::mul, opcode::div, opcode::div, opcode::mod, opcode::and_};

}  // namespace

ACTION(array_element, "variable -> ID '[' expression ']'") {
    if (guard.refuse_index_of_scalar && !symtab[v[1]].isarray) throw error(msg::not_an_array);
    // The result is a symbol table index, as for a plain variable, so assignment and
    // variable_factor need no separate case for an element.
    result = element_address(v[1], v[3]);
}

ACTION(comparison, "expression -> simple_expression RELOP simple_expression") {
    int code = v[2];
    // The six entries of relop_jumps take 0 to 5; a value of 2, for instance, selects jg.
    if (code < 0 || code > 5) throw error(msg::bad_relop);
    result = compare(relop_jumps[code], v[1], v[3]);
}

ACTION(unary_sign, "simple_expression -> SIGN term") { result = v[1] == '-' ? negate(v[2]) : v[2]; }

ACTION(additive, "simple_expression -> simple_expression SIGN term") {
    result = twoargop(v[2] == '+' ? opcode::add : opcode::sub, v[1], v[3]);
}

ACTION(or_operation, "simple_expression -> simple_expression OR term") { result = twoargop(opcode::or_, v[1], v[3]); }

// Values 1 and 2 both select opcode::div, so twoargop is not told which spelling the source used.
ACTION(multiplicative, "term -> term MULOP factor") { result = twoargop(mulop_operations[v[2]], v[1], v[3]); }

// The engine presets result to v[1], here the value of '(', so the inner index has to be passed up
// by hand.
ACTION(parenthesised, "factor -> '(' expression ')'") { result = v[2]; }

ACTION(logical_negation, "factor -> NOT factor") { result = logical_not(v[2]); }
