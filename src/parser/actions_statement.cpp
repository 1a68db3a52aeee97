// Statements: compound statements and the identifier mode, assignment, if, while.
#include "codegen/alloc.h"
#include "codegen/codegen.h"
#include "codegen/emit.h"
#include "parser/actions.h"
#include "symtab/scope.h"

std::vector<std::array<int, 2>> compoundstack;

ACTION(begin_compound, "begin_compound ->") { addmode = false; }

ACTION(compound_statement, "compound_statement -> begin_compound BEGIN optional_statements END") {
    // After the body of the program or of a subprogram the next names are
    // declared; a nested compound statement turns look-up mode back on at once.
    addmode = true;
}

ACTION(nested_compound, "statement -> compound_statement") { addmode = false; }

ACTION(assignment, "statement -> variable ASSIGNOP expression") {
    int d = v[1];
    int s = convert(v[3], symtab[d].vartype);
    gencode(isa::opcode::mov, s, vm_value, d, vm_value);
}

ACTION(branch_to_else, "branch_to_else ->") {
    int condition = v[0];  // IF expression
    int f = newlabel();
    int e = newlabel();
    compoundstack.push_back({f, e});
    jump_if_false(condition, f);
}

ACTION(jump_over_else, "jump_over_else ->") { jump(compoundstack.back()[1]); }

ACTION(place_else_label, "place_else_label ->") { genlabel(compoundstack.back()[0]); }

ACTION(if_statement,
       "statement -> IF expression branch_to_else THEN statement jump_over_else ELSE place_else_label statement") {
    genlabel(compoundstack.back()[1]);
    compoundstack.pop_back();
}

ACTION(place_loop_label, "place_loop_label ->") {
    int f = newlabel();
    int h = newlabel();
    compoundstack.push_back({f, h});
    genlabel(h);
}

ACTION(branch_to_loop_exit, "branch_to_loop_exit ->") {
    int condition = v[0];  // WHILE place_loop_label expression
    jump_if_false(condition, compoundstack.back()[0]);
}

ACTION(while_statement, "statement -> WHILE place_loop_label expression branch_to_loop_exit DO statement") {
    jump(compoundstack.back()[1]);
    genlabel(compoundstack.back()[0]);
    compoundstack.pop_back();
}
