// Procedures and functions: heads, parameters, frames and the epilogue.
#include "codegen/alloc.h"
#include "codegen/emit.h"
#include "parser/actions.h"
#include "symtab/storage_map.h"
#include "symtab/scope.h"
#include "errors/errors.h"
#include "codegen/guards.h"

std::vector<int> params;

// The offsets depend on the order in which names were entered. For a procedure with scalars a and
// b, b gets 8 and a gets 12; in a function the result slot is entered last, so it gets 8 and the
// parameters move up by one slot.
void assign_parameter_offsets() {
    for (int i = symtab.entrycount - 1; i >= symtab.globalcount; --i) {
        if (symtab[i].kind != ek_variable) continue;  // bound constants of array parameters
        give_parameter_slot(i);
    }
}

namespace {

// A head's name must not already be a subprogram (read and write included),
// nor be spelt like a generated label, which would give two label lines of
// one name.
void check_subprogram_name(int index) {
    const entry& e = symtab[index];
    std::string_view n = e.name();
    if (guard.refuse_label_named_subprogram && is_label_name(n))
        throw error(msg::reserved_subprogram + std::string(n));
    if (guard.refuse_duplicate_subprogram && (e.kind == ek_procedure || e.kind == ek_function))
        throw error(msg::duplicate_subprogram + std::string(n));
}

// params holds the parameters in source order, the order in which push_params matches arguments.
// The types are read here, so assign_types must already have run for each group.
void record_paramtypes(int subprogram) {
    for (int p : params) symtab.add_paramtype(subprogram, type(symtab[p]));
}
}  // namespace

ACTION(begin_subprogram, "begin_subprogram ->") {
    declentry.reference = 1;
    start_parameters();
}

ACTION(begin_locals, "begin_locals ->") {
    declentry.reference = 0;
    start_locals();
}

// The frame size is read only after the body has been translated, so the body's code is held back
// until finish_subprogram has written the enter instruction.
ACTION(begin_body_buffering, "begin_body_buffering ->") { generatemem = true; }

ACTION(finish_subprogram,
       "subprogram_declaration -> begin_subprogram subprogram_head begin_locals declarations begin_body_buffering "
       "compound_statement") {
    int sub = v[2];
    int framesize = symtab.add_integer(frame_size(), global);
    // Buffering ends before the label and enter are written, so that they precede the body, which
    // flush_storage then releases.
    generatemem = false;
    std::string name(symtab[sub].name());
    write_line(name + ":");
    gencode(isa::opcode::enter, framesize, vm_value);
    flush_storage();
    gencode(isa::opcode::leave);
    gencode(isa::opcode::return_);
    symtab.dump("function " + name);
    record_scope(symtab, sub);
    global = true;
    symtab.resetlocal();
    // Subprogram declarations do not nest in this grammar, so no if, while or call can be under
    // way here and both stacks must be empty.
    if (!compoundstack.empty()) check_failed("label-pair stack empty at the end of a subprogram");
    if (!argument_lists.empty()) check_failed("argument stack empty at the end of a subprogram");
    if (!storage.empty()) check_failed("body buffer flushed at the end of a subprogram");
    if (symtab.entrycount != symtab.globalcount) check_failed("local region dropped");
}

ACTION(declare_function, "declare_function ->") {
    check_subprogram_name(v[0]);
    symtab[v[0]].kind = ek_function;
    global = false;
}

ACTION(finish_function_head, "finish_function_head ->") {
    // For an empty rule v[0] is the value on top of the stack, here standard_type, and each lower
    // index is one symbol further left: ':' at -1, arguments at -2, declare_function at -3, ID at
    // -4.
    int f = v[-4];  // FUNCTION ID declare_function arguments ':' standard_type
    variable_type result_type = declentry.vartype;
    symtab[f].vartype = result_type;
    int before = symtab.entrycount;
    // Entered after the parameters, which makes it the newest local. Within the body the
    // function's name means this slot, and function_call_with_arguments looks below it for the
    // function.
    int slot = symtab.add_id(symtab[f].name(), false, true);
    // Otherwise the parameter of that name is the slot.
    if (guard.refuse_parameter_named_function && symtab.entrycount == before) throw error(msg::parameter_function_name);
    entry& s = symtab[slot];
    s.isarray = false;
    s.vartype = result_type;
    s.reference = 1;
    assign_parameter_offsets();
    // The slot is not in params, so the argument count checked in push_params leaves it out.
    record_paramtypes(f);
}

ACTION(function_head,
       "subprogram_head -> FUNCTION ID declare_function arguments ':' standard_type finish_function_head ';'") {
    result = v[2];
}

ACTION(declare_procedure, "declare_procedure ->") {
    check_subprogram_name(v[0]);
    symtab[v[0]].kind = ek_procedure;
    global = false;
}

ACTION(finish_procedure_head, "finish_procedure_head ->") {
    int p = v[-2];  // PROCEDURE ID declare_procedure arguments
    assign_parameter_offsets();
    record_paramtypes(p);
}

ACTION(procedure_head, "subprogram_head -> PROCEDURE ID declare_procedure arguments finish_procedure_head ';'") {
    result = v[2];
}

ACTION(begin_parameters, "begin_parameters ->") { params.clear(); }

// A subprogram head without a parameter list.
ACTION(no_parameter_list, "arguments ->") { params.clear(); }

ACTION(begin_first_parameter_group, "begin_first_parameter_group ->") { decl.clear(); }

ACTION(first_parameter_group, "parameter_list -> begin_first_parameter_group identifier_list ':' type_spec") {
    assign_types();
    // params is not cleared between groups: (a, b: integer; c: real) leaves a, b, c.
    params.insert(params.end(), decl.begin(), decl.end());
}

ACTION(begin_next_parameter_group, "begin_next_parameter_group ->") { decl.clear(); }

ACTION(next_parameter_group,
       "parameter_list -> parameter_list ';' begin_next_parameter_group identifier_list ':' type_spec") {
    assign_types();
    params.insert(params.end(), decl.begin(), decl.end());
}
