// Expressions: operators with integer/real coercion, comparison, negation,
// array elements.
#include "codegen/codegen.h"
#include "parser/actions.h"
#include "errors/errors.h"
#include "compiler/guards.h"

namespace {

using isa::opcode;

// RELOP values in the scanner's order: =, <>, >, >=, <, <=.
constexpr opcode relop_jumps[] = {opcode::je, opcode::jne, opcode::jg, opcode::jge, opcode::jl, opcode::jle};
// MULOP values: *, /, div, mod, and.
constexpr opcode mulop_operations[] = {opcode::mul, opcode::div, opcode::div, opcode::mod, opcode::and_};

}  // namespace

// 53: variable -> ID '[' expression ']'
void array_element(const int* v, int& result) {
    if (guard.refuse_index_of_scalar && !symtab[v[1]].isarray) throw error(msg::not_an_array);
    result = element_address(v[1], v[3]);
}

// 60: expression -> simple_expression RELOP simple_expression
void comparison(const int* v, int& result) {
    int code = v[2];
    if (code < 0 || code > 5) throw error(msg::bad_relop);
    result = compare(relop_jumps[code], v[1], v[3]);
}

// 62: simple_expression -> SIGN term
void unary_sign(const int* v, int& result) { result = v[1] == '-' ? negate(v[2]) : v[2]; }

// 63: simple_expression -> simple_expression SIGN term
void additive(const int* v, int& result) { result = twoargop(v[2] == '+' ? opcode::add : opcode::sub, v[1], v[3]); }

// 64: simple_expression -> simple_expression OR term
void or_operation(const int* v, int& result) { result = twoargop(opcode::or_, v[1], v[3]); }

// 66: term -> term MULOP factor
void multiplicative(const int* v, int& result) { result = twoargop(mulop_operations[v[2]], v[1], v[3]); }

// 71: factor -> '(' expression ')'
void parenthesised(const int* v, int& result) { result = v[2]; }

// 72: factor -> NOT factor
void negation(const int* v, int& result) { result = logical_not(v[2]); }
