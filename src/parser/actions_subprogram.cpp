// Procedures and functions: heads, parameters, frames and the epilogue.
#include "codegen/alloc.h"
#include "codegen/emit.h"
#include "parser/actions.h"
#include "symtab/storage_map.h"
#include "symtab/scope.h"
#include "errors/errors.h"
#include "compiler/guards.h"

std::vector<int> params;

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

void record_paramtypes(int subprogram) {
    for (int p : params) symtab.add_paramtype(subprogram, type(symtab[p]));
}
}  // namespace

// 19: begin_subprogram ->
void begin_subprogram(const int*, int&) {
    declentry.reference = 1;
    start_parameters();
}

// 20: begin_locals ->
void begin_locals(const int*, int&) {
    declentry.reference = 0;
    start_locals();
}

// 21: begin_body_buffering ->
void begin_body_buffering(const int*, int&) { generatemem = true; }

// 22: subprogram_declaration -> begin_subprogram subprogram_head begin_locals declarations begin_body_buffering compound_statement
void finish_subprogram(const int* v, int&) {
    int sub = v[2];
    int framesize = symtab.add_integer(frame_size(), global);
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
    if (!compoundstack.empty()) check_failed("label-pair stack empty at the end of a subprogram");
    if (!argument_lists.empty()) check_failed("argument stack empty at the end of a subprogram");
    if (!storage.empty()) check_failed("body buffer flushed at the end of a subprogram");
    if (symtab.entrycount != symtab.globalcount) check_failed("local region dropped");
}

// 23: declare_function ->
void declare_function(const int* v, int&) {
    check_subprogram_name(v[0]);
    symtab[v[0]].kind = ek_function;
    global = false;
}

// 24: finish_function_head ->
void finish_function_head(const int* v, int&) {
    int f = v[-4];  // FUNCTION ID declare_function arguments ':' standard_type
    variable_type result_type = declentry.vartype;
    symtab[f].vartype = result_type;
    int before = symtab.entrycount;
    int slot = symtab.add_id(symtab[f].name(), false, true);
    // Otherwise the parameter of that name is the slot.
    if (guard.refuse_parameter_named_function && symtab.entrycount == before) throw error(msg::parameter_function_name);
    entry& s = symtab[slot];
    s.isarray = false;
    s.vartype = result_type;
    s.reference = 1;
    assign_parameter_offsets();
    record_paramtypes(f);
}

// 25: subprogram_head -> FUNCTION ID declare_function arguments ':' standard_type finish_function_head ';'
void function_head(const int* v, int& result) { result = v[2]; }

// 26: declare_procedure ->
void declare_procedure(const int* v, int&) {
    check_subprogram_name(v[0]);
    symtab[v[0]].kind = ek_procedure;
    global = false;
}

// 27: finish_procedure_head ->
void finish_procedure_head(const int* v, int&) {
    int p = v[-2];  // PROCEDURE ID declare_procedure arguments
    assign_parameter_offsets();
    record_paramtypes(p);
}

// 28: subprogram_head -> PROCEDURE ID declare_procedure arguments finish_procedure_head ';'
void procedure_head(const int* v, int& result) { result = v[2]; }

// 29: begin_parameters ->
void begin_parameters(const int*, int&) { params.clear(); }

// 31: arguments ->
void no_arguments(const int*, int&) { params.clear(); }

// 32: begin_first_parameter_group ->
void begin_first_parameter_group(const int*, int&) { decl.clear(); }

// 33: parameter_list -> begin_first_parameter_group identifier_list ':' type_spec
void first_parameter_group(const int*, int&) {
    assign_types();
    params.insert(params.end(), decl.begin(), decl.end());
}

// 34: begin_next_parameter_group ->
void begin_next_parameter_group(const int*, int&) { decl.clear(); }

// 35: parameter_list -> parameter_list ';' begin_next_parameter_group identifier_list ':' type_spec
void next_parameter_group(const int*, int&) {
    assign_types();
    params.insert(params.end(), decl.begin(), decl.end());
}
