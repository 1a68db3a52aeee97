// The code sequences the translation actions need, each written once and
// named by the code it makes.  Operands and results are symbol table
// indices; every function emits through gencode/genlabel and returns the
// entry that holds its result, where it has one.
#pragma once

#include "isa/isa.h"
#include "symtab/symtab.h"

// `operand` as type `to`: the operand itself when it has that type,
// otherwise a new temporary of that type, filled by "inttoreal" or
// "realtoint".
int convert(int operand, variable_type to);
// A copy of a constant in a new temporary of its type, so it has an address.
int copy_to_temporary(int constant);

// `op` on two values, the integer one converted to real first when the types
// differ; the result in a new temporary.
int twoargop(isa::opcode op, int left, int right);
// 0 minus the operand, in a new temporary of its type.
int negate(int operand);
// The comparison `jump` (je, jne, jg, ...) of two values as 0 or 1, in a new
// integer temporary; values of different types are compared as reals
// (guard.convert_mixed_compare), or as the left one's type.
int compare(isa::opcode jump, int left, int right);
// 1 when the value is 0 and 0 otherwise, in a new integer temporary; a real
// value is made an integer first.
int logical_not(int operand);
// The address of element `index` of `array`, in a new integer temporary
// that refers to the element; a real index is made an integer first.
int element_address(int array, int index);

// Jumps to `label` when `condition` is 0.
void jump_if_false(int condition, int label);
void jump(int label);

// Pushes the address of an argument.
void push_argument(int argument);
// Calls a procedure whose `argument_count` arguments are pushed, and
// releases them.
void call_procedure(int procedure, int argument_count);
// The call line of a variable named before a token that cannot follow it,
// written as the plain translation writes it, with no check against the
// instruction set: the parse refuses that token next, so no machine runs it.
void call_before_syntax_error(int variable);
// Pushes the address of a new temporary for the result of function `f`,
// calls it and releases the arguments and the result address; returns the
// temporary.
int call_function(int f, int argument_count);

// One "read" into, or "write" of, one argument, typed by the argument.
void read_into(int argument);
void write_value(int argument);
