// Expressions: operators with integer/real coercion, comparison, negation,
// array elements.
#include "codegen/alloc.h"
#include "codegen/emit.h"
#include "parser/actions.h"
#include "parser/shared.h"
#include "symtab/messages.h"

int twoargop(const char* op, int left, int right) {
    variable_type lt = symtab[left].vartype;
    variable_type rt = symtab[right].vartype;
    variable_type result_type = lt;
    if (lt == vt_real && rt == vt_integer) {
        int c = tempvar(vt_real);
        gencode("inttoreal", right, vm_value, c, vm_value);
        right = c;
    } else if (lt == vt_integer && rt == vt_real) {
        int c = tempvar(vt_real);
        gencode("inttoreal", left, vm_value, c, vm_value);
        left = c;
        result_type = vt_real;
    }
    int r = tempvar(result_type);
    gencode(op, left, vm_value, right, vm_value, r, vm_value);
    return r;
}

namespace {

// The 0/1 result of a test: `jump_op` (x, y) to T sets 1, otherwise 0.
void truth_value(const char* jump_op, int x, int y_or_zero, int t, int label_t, int label_e, int zero, int one) {
    gencode(jump_op, x, vm_value, y_or_zero, vm_value, label_t, vm_value);
    gencode("mov", zero, vm_value, t, vm_value);
    gencode("jump", label_e, vm_value);
    genlabel(label_t);
    gencode("mov", one, vm_value, t, vm_value);
    genlabel(label_e);
}

const char* const relop_mnemonics[] = {"je", "jne", "jg", "jge", "jl", "jle"};
const char* const mulop_mnemonics[] = {"mul", "div", "div", "mod", "and"};

}  // namespace

// 53: variable -> ID '[' expression ']'
void array_element(const int* v, int& result) {
    int a = v[1];
    int index = v[3];
    if (!symtab[a].isarray) throw error(msg::not_an_array);
    if (symtab[index].vartype == vt_real) {
        int c = tempvar(vt_integer);
        gencode("realtoint", index, vm_value, c, vm_value);
        index = c;
    }
    int o = tempvar(vt_integer);
    int low = symtab.add_integer(symtab[a].low, global);
    int size = symtab.add_integer(symtab[a].vartype == vt_real ? 8 : 4, global);
    gencode("sub", index, vm_value, low, vm_value, o, vm_value);
    gencode("mul", o, vm_value, size, vm_value, o, vm_value);
    int p = tempvar(vt_integer);
    gencode("add", a, vm_address, o, vm_value, p, vm_value);
    entry& element = symtab[p];
    element.reference = 1;
    element.vartype = symtab[a].vartype;
    result = p;
}

// 60: expression -> simple_expression RELOP simple_expression
void comparison(const int* v, int& result) {
    int code = v[2];
    if (code < 0 || code > 5) throw error(msg::bad_relop);
    int left = v[1];
    int right = v[3];
    // Operands of different types are compared as reals.
    variable_type lt = symtab[left].vartype;
    if (lt != symtab[right].vartype) {
        int c = tempvar(vt_real);
        int& integer_operand = lt == vt_integer ? left : right;
        gencode("inttoreal", integer_operand, vm_value, c, vm_value);
        integer_operand = c;
    }
    int label_t = newlabel();
    int label_e = newlabel();
    int t = tempvar(vt_integer);
    int zero = symtab.add_integer(0, global);
    int one = symtab.add_integer(1, global);
    truth_value(relop_mnemonics[code], left, right, t, label_t, label_e, zero, one);
    result = t;
}

// 62: simple_expression -> SIGN term
void unary_sign(const int* v, int& result) {
    int term = v[2];
    result = term;
    if (v[1] != '-') return;
    variable_type vt = symtab[term].vartype;
    int t = tempvar(vt);
    int zero = vt == vt_integer ? symtab.add_integer(0, global) : symtab.add_real(0.0, global);
    gencode("sub", zero, vm_value, term, vm_value, t, vm_value);
    result = t;
}

// 63: simple_expression -> simple_expression SIGN term
void additive(const int* v, int& result) { result = twoargop(v[2] == '+' ? "add" : "sub", v[1], v[3]); }

// 64: simple_expression -> simple_expression OR term
void or_operation(const int* v, int& result) { result = twoargop("or", v[1], v[3]); }

// 66: term -> term MULOP factor
void multiplicative(const int* v, int& result) { result = twoargop(mulop_mnemonics[v[2]], v[1], v[3]); }

// 71: factor -> '(' expression ')'
void parenthesised(const int* v, int& result) { result = v[2]; }

// 72: factor -> NOT factor
void negation(const int* v, int& result) {
    int x = v[2];
    if (symtab[x].vartype == vt_real) {
        int c = tempvar(vt_integer);
        gencode("realtoint", x, vm_value, c, vm_value);
        x = c;
    }
    int t = tempvar(vt_integer);
    int label_t = newlabel();
    int label_e = newlabel();
    int zero = symtab.add_integer(0, global);
    int one = symtab.add_integer(1, global);
    truth_value("je", x, zero, t, label_t, label_e, zero, one);
    result = t;
}
