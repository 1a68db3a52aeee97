// Program frame and declarations.
#include "codegen/alloc.h"
#include "codegen/codegen.h"
#include "codegen/emit.h"
#include "parser/actions.h"
#include "symtab/storage_map.h"
#include "symtab/scope.h"
#include "symtab/numfmt.h"
#include "errors/errors.h"
#include "codegen/guards.h"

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
        // begin_subprogram sets declentry.reference to 1 for the parameter groups and begin_locals
        // sets it back to 0, so one routine serves both kinds of group.
        e.reference = declentry.reference;
        // A parameter (a local reference) gets its slot from the subprogram head.
        if (e.islocal == 0 || e.reference == 0) calcoffset(index);
    }
}

ACTION(begin_header, "begin_header ->") { addmode = true; }

ACTION(init_program, "init_program ->") {
    declentry.reference = 0;
    start_globals();
    symtab.clear();  // the header's names leave no trace
    global = true;
    // Both built-ins are entered as procedures straight after the clear;
    // procedure_call_with_arguments tells them apart by name and skips push_params for them.
    symtab[symtab.add_id("read", global, addmode)].kind = ek_procedure;
    symtab[symtab.add_id("write", global, addmode)].kind = ek_procedure;
    startlabel = newlabel();
    // Subprogram code comes next, so execution has to skip it to reach the label that
    // place_start_label puts before the main body.
    jump(startlabel);
}

// Runs after the global declarations and before the first subprogram; place_start_label restores
// the cursor for the main body.
ACTION(save_global_size, "save_global_size ->") { save_global_cursor(); }

ACTION(place_start_label, "place_start_label ->") {
    restore_global_cursor();
    genlabel(startlabel);
}

ACTION(finish_program, "finish_program ->") {
    gencode(isa::opcode::exit);
    symtab.dump("main program");
    record_scope(symtab, -1);
}

ACTION(identifier_first, "identifier_list -> ID") { decl.push_back(v[1]); }

ACTION(identifier_next, "identifier_list -> identifier_list ',' ID") { decl.push_back(v[3]); }

ACTION(begin_var_group, "begin_var_group ->") { decl.clear(); }

ACTION(var_group, "declarations -> declarations VAR begin_var_group identifier_list ':' type_spec ';'") {
    assign_types();
}

// declentry outlives each group, so the flag has to be cleared after an array; low and high keep
// the old bounds.
ACTION(scalar_type, "type_spec -> standard_type") { declentry.isarray = false; }

ACTION(array_type, "type_spec -> ARRAY '[' NUM DOTDOT NUM ']' OF standard_type") {
    declentry.isarray = true;
    declentry.low = trunc_to_int(symtab[v[3]].value);
    declentry.high = trunc_to_int(symtab[v[5]].value);
    if (guard.refuse_reversed_bounds && declentry.high < declentry.low) throw error(msg::reversed_bounds);
    // An integer array 1..10 takes 4 * 10 = 40 bytes. The product is formed in long long because
    // an int could overflow: 1..536870912 gives 2147483648, one past the limit, and is refused.
    long long element = declentry.vartype == vt_integer ? 4 : 8;
    if (element * (static_cast<long long>(declentry.high) - declentry.low + 1) > 2147483647LL)
        throw error(msg::storage_too_large);
}

ACTION(integer_type, "standard_type -> INTEGER") { declentry.vartype = vt_integer; }

ACTION(real_type, "standard_type -> REAL") { declentry.vartype = vt_real; }
