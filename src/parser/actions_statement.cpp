// Statements: compound statements and the identifier mode, assignment, if, while.
#include "codegen/alloc.h"
#include "codegen/codegen.h"
#include "codegen/emit.h"
#include "parser/actions.h"
#include "symtab/scope.h"

std::vector<std::array<int, 2>> compoundstack;

// 36: begin_compound ->
void begin_compound(const int*, int&) { addmode = false; }

// 37: compound_statement -> begin_compound BEGIN optional_statements END
void compound_statement(const int*, int&) {
    // After the body of the program or of a subprogram the next names are
    // declared; a nested compound statement turns look-up mode back on at once.
    addmode = true;
}

// 44: statement -> compound_statement
void nested_compound(const int*, int&) { addmode = false; }

// 42: statement -> variable ASSIGNOP expression
void assignment(const int* v, int&) {
    int d = v[1];
    int s = convert(v[3], symtab[d].vartype);
    gencode(isa::opcode::mov, s, vm_value, d, vm_value);
}

// 45: branch_to_else ->
void branch_to_else(const int* v, int&) {
    int condition = v[0];  // IF expression
    int f = newlabel();
    int e = newlabel();
    compoundstack.push_back({f, e});
    jump_if_false(condition, f);
}

// 46: jump_over_else ->
void jump_over_else(const int*, int&) { jump(compoundstack.back()[1]); }

// 47: place_else_label ->
void place_else_label(const int*, int&) { genlabel(compoundstack.back()[0]); }

// 48: statement -> IF expression branch_to_else THEN statement jump_over_else ELSE place_else_label statement
void if_statement(const int*, int&) {
    genlabel(compoundstack.back()[1]);
    compoundstack.pop_back();
}

// 49: place_loop_label ->
void place_loop_label(const int*, int&) {
    int f = newlabel();
    int h = newlabel();
    compoundstack.push_back({f, h});
    genlabel(h);
}

// 50: branch_to_loop_exit ->
void branch_to_loop_exit(const int* v, int&) {
    int condition = v[0];  // WHILE place_loop_label expression
    jump_if_false(condition, compoundstack.back()[0]);
}

// 51: statement -> WHILE place_loop_label expression branch_to_loop_exit DO statement
void while_statement(const int*, int&) {
    jump(compoundstack.back()[1]);
    genlabel(compoundstack.back()[0]);
    compoundstack.pop_back();
}
