// Program frame and declarations.
#include "codegen/alloc.h"
#include "codegen/codegen.h"
#include "codegen/emit.h"
#include "parser/actions.h"
#include "symtab/storage_map.h"
#include "symtab/scope.h"
#include "symtab/numfmt.h"
#include "errors/errors.h"
#include "compiler/guards.h"

std::vector<int> decl;
entry declentry;
int startlabel = 0;

void reset_translation_state() {
    decl.clear();
    declentry = entry{};
    startlabel = 0;
    params.clear();
    compoundstack.clear();
    arguments.clear();
    argument_lists.clear();
}

void assign_types() {
    for (int index : decl) {
        entry& e = symtab[index];
        e.isarray = declentry.isarray;
        e.low = declentry.low;
        e.high = declentry.high;
        e.vartype = declentry.vartype;
        e.reference = declentry.reference;
        // A parameter (a local reference) gets its slot from the subprogram head.
        if (e.islocal == 0 || e.reference == 0) calcoffset(index);
    }
}

// 2: begin_header ->
void begin_header(const int*, int&) { addmode = true; }

// 3: init_program ->
void init_program(const int*, int&) {
    declentry.reference = 0;
    start_globals();
    symtab.clear();  // the header's names leave no trace
    global = true;
    symtab[symtab.add_id("read", global, addmode)].kind = ek_procedure;
    symtab[symtab.add_id("write", global, addmode)].kind = ek_procedure;
    startlabel = newlabel();
    jump(startlabel);
}

// 4: save_global_size ->
void save_global_size(const int*, int&) { save_global_cursor(); }

// 5: place_start_label ->
void place_start_label(const int*, int&) {
    restore_global_cursor();
    genlabel(startlabel);
}

// 6: finish_program ->
void finish_program(const int*, int&) {
    gencode(isa::opcode::exit);
    symtab.dump("main program");
    record_scope(symtab, -1);
}

// 8: identifier_list -> ID
void identifier_first(const int* v, int&) { decl.push_back(v[1]); }

// 9: identifier_list -> identifier_list ',' ID
void identifier_next(const int* v, int&) { decl.push_back(v[3]); }

// 10: begin_var_group ->
void begin_var_group(const int*, int&) { decl.clear(); }

// 11: declarations -> declarations VAR begin_var_group identifier_list ':' type_spec ';'
void var_group(const int*, int&) { assign_types(); }

// 13: type_spec -> standard_type
void scalar_type(const int*, int&) { declentry.isarray = false; }

// 14: type_spec -> ARRAY '[' NUM DOTDOT NUM ']' OF standard_type
void array_type(const int* v, int&) {
    declentry.isarray = true;
    declentry.low = trunc_to_int(symtab[v[3]].value);
    declentry.high = trunc_to_int(symtab[v[5]].value);
    if (guard.refuse_reversed_bounds && declentry.high < declentry.low) throw error(msg::reversed_bounds);
    long long element = declentry.vartype == vt_integer ? 4 : 8;
    if (element * (static_cast<long long>(declentry.high) - declentry.low + 1) > 2147483647LL)
        throw error(msg::storage_too_large);
}

// 15: standard_type -> INTEGER
void integer_type(const int*, int&) { declentry.vartype = vt_integer; }

// 16: standard_type -> REAL
void real_type(const int*, int&) { declentry.vartype = vt_real; }
