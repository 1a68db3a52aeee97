#include "codegen/codegen.h"

#include "codegen/alloc.h"
#include "codegen/emit.h"
#include "codegen/guards.h"
#include "symtab/scope.h"

using isa::opcode;

namespace {

// Clean-up after a call: "incsp" by `bytes`.
void release(int bytes) { gencode(opcode::incsp, symtab.add_integer(bytes, global), vm_value); }

// The 0/1 result of a test: `jump_op` (x, y) to T sets 1, otherwise 0.
void truth_value(opcode jump_op, int x, int y, int t, int label_t, int label_e, int zero, int one) {
    gencode(jump_op, x, vm_value, y, vm_value, label_t, vm_value);
    // Reached when the test fails; the jump to label_e then skips the second mov, which would
    // overwrite the 0.
    gencode(opcode::mov, zero, vm_value, t, vm_value);
    gencode(opcode::jump, label_e, vm_value);
    genlabel(label_t);
    gencode(opcode::mov, one, vm_value, t, vm_value);
    genlabel(label_e);
}

}  // namespace

int convert(int operand, variable_type to) {
    if (symtab[operand].vartype == to) return operand;
    int t = tempvar(to);
    gencode(to == vt_real ? opcode::inttoreal : opcode::realtoint, operand, vm_value, t, vm_value);
    return t;
}

int copy_to_temporary(int constant) {
    int t = tempvar(symtab[constant].vartype);
    gencode(opcode::mov, constant, vm_value, t, vm_value);
    return t;
}

int twoargop(opcode op, int left, int right) {
    variable_type lt = symtab[left].vartype;
    variable_type rt = symtab[right].vartype;
    variable_type result_type = lt;
    if (lt == vt_real && rt == vt_integer) {
        right = convert(right, vt_real);
    } else if (lt == vt_integer && rt == vt_real) {
        left = convert(left, vt_real);
        result_type = vt_real;
    }
    int r = tempvar(result_type);
    gencode(op, left, vm_value, right, vm_value, r, vm_value);
    return r;
}

int negate(int operand) {
    variable_type vt = symtab[operand].vartype;
    int t = tempvar(vt);
    int zero = vt == vt_integer ? symtab.add_integer(0, global) : symtab.add_real(0.0, global);
    // The note goes to the next instruction line, so nothing may be emitted between here and the
    // sub.
    note_negation();
    gencode(opcode::sub, zero, vm_value, operand, vm_value, t, vm_value);
    return t;
}

int compare(opcode jump_op, int left, int right) {
    if (guard.convert_mixed_compare && symtab[left].vartype != symtab[right].vartype) {
        int& integer_operand = symtab[left].vartype == vt_integer ? left : right;
        integer_operand = convert(integer_operand, vt_real);
    }
    int label_t = newlabel();
    int label_e = newlabel();
    int t = tempvar(vt_integer);
    int zero = symtab.add_integer(0, global);
    int one = symtab.add_integer(1, global);
    truth_value(jump_op, left, right, t, label_t, label_e, zero, one);
    return t;
}

int logical_not(int operand) {
    int x = convert(operand, vt_integer);
    int t = tempvar(vt_integer);
    int label_t = newlabel();
    int label_e = newlabel();
    int zero = symtab.add_integer(0, global);
    int one = symtab.add_integer(1, global);
    truth_value(opcode::je, x, zero, t, label_t, label_e, zero, one);
    return t;
}

int element_address(int array, int index) {
    index = convert(index, vt_integer);
    int o = tempvar(vt_integer);
    int low = symtab.add_integer(symtab[array].low, global);
    int size = symtab.add_integer(symtab[array].vartype == vt_real ? 8 : 4, global);
    // Must follow convert, whose realtoint line would otherwise take the note. Index 5 with low
    // bound 3 in an integer array gives (5 - 3) * 4 = 8 bytes past the array's start.
    note_element_index(array);
    gencode(opcode::sub, index, vm_value, low, vm_value, o, vm_value);
    gencode(opcode::mul, o, vm_value, size, vm_value, o, vm_value);
    int p = tempvar(vt_integer);
    gencode(opcode::add, array, vm_address, o, vm_value, p, vm_value);
    // Set only after the add: with reference set, p is written with "*", and the add would store
    // through p.
    entry& element = symtab[p];
    element.reference = 1;
    element.vartype = symtab[array].vartype;
    return p;
}

void jump_if_false(int condition, int label) {
    // A real 0 suits an integer condition too: the first operand sets the line's type suffix, and
    // a constant's own type is not checked.
    int zero = symtab.add_real(0, global);
    gencode(opcode::je, condition, vm_value, zero, vm_value, label, vm_value);
}

void jump(int label) { gencode(opcode::jump, label, vm_value); }

// For an entry with reference set, address mode gives the address it holds, so an array element
// itself is passed.
void push_argument(int argument) { gencode(opcode::push, argument, vm_address); }

void call_procedure(int procedure, int argument_count) {
    gencode(opcode::call, procedure, vm_address);
    if (argument_count > 0) release(4 * argument_count);
}

void call_before_syntax_error(int variable) {
    guards kept = guard;
    guard.lines_fit_machine = false;
    gencode(opcode::call, variable, vm_address);
    guard = kept;
}

int call_function(int f, int argument_count) {
    int t = tempvar(symtab[f].vartype);
    push_argument(t);
    gencode(opcode::call, f, vm_address);
    // The extra 4 covers the pushed result address: two arguments release 12 bytes.
    release(4 * argument_count + 4);
    return t;
}

// In value mode a reference entry is written with "*", so the input lands in the element.
void read_into(int argument) { gencode(opcode::read, argument, vm_value); }

void write_value(int argument) { gencode(opcode::write, argument, vm_value); }
