// Calls: procedure statements, function calls, argument lists, read and write.
#include <string_view>

#include "codegen/alloc.h"
#include "codegen/emit.h"
#include "parser/actions.h"
#include "parser/shared.h"
#include "symtab/messages.h"

std::vector<int> arguments;
std::vector<std::size_t> argument_lists;

namespace {

void push_argument_list() { argument_lists.push_back(arguments.size()); }

void pop_argument_list() {
    arguments.resize(argument_lists.back());
    argument_lists.pop_back();
}

// Clean-up after a call: "incsp" by `bytes`.
void release(int bytes) { gencode("incsp", symtab.add_integer(bytes, global), vm_value); }

}  // namespace

int push_params(int f) {
    std::size_t first = argument_lists.back();
    int n = static_cast<int>(arguments.size() - first);
    if (symtab.paramtypes(f).size() != static_cast<std::size_t>(n))
        throw error(msg::wrong_argument_count);
    for (int i = 0; i < n; ++i) {
        type p = symtab.paramtypes(f)[i];
        int a = arguments[first + i];
        entry& arg = symtab[a];
        if (arg.kind == ek_number && !p.isarray) {
            // A constant has no address: copy it, typed as the parameter.
            arg.vartype = p.vartype;
            int t = tempvar(p.vartype);
            gencode("mov", a, vm_value, t, vm_value);
            a = t;
        } else if (!p.isarray && arg.isarray) {  // a whole array for one value
            throw error(msg::parameter_mismatch);
        } else if (p.isarray) {
            if (!(arg.isarray && arg.low == p.low && arg.high == p.high && arg.vartype == p.vartype))
                throw error(msg::parameter_mismatch);
        } else if (arg.vartype != p.vartype) {
            int t = tempvar(p.vartype);
            gencode(p.vartype == vt_integer ? "realtoint" : "inttoreal", a, vm_value, t, vm_value);
            a = t;
        }
        gencode("push", a, vm_address);
    }
    return n;
}

void buildinfunction(const char* mnemonic) {
    for (std::size_t i = argument_lists.back(); i < arguments.size(); ++i)
        gencode(mnemonic, arguments[i], vm_value);
}

// A function named as a statement: called with a result temporary that
// nobody reads, since the callee stores through the result address.
static void discarded_function_call(int f, int n) {
    int t = tempvar(symtab[f].vartype);
    gencode("push", t, vm_address);
    gencode("call", f, vm_address);
    release(4 * (n + 1));
}

// 54: procedure_statement -> ID
void procedure_call(const int* v, int&) {
    int p = v[1];
    if (!symtab.paramtypes(p).empty()) throw error(msg::procedure_parameters_missing);
    if (symtab[p].kind == ek_function) {
        discarded_function_call(p, 0);
        return;
    }
    gencode("call", p, vm_address);
}

// 55: begin_procedure_arguments ->
void begin_procedure_arguments(const int*, int&) { push_argument_list(); }

// 56: procedure_statement -> ID '(' begin_procedure_arguments expression_list ')'
void procedure_call_with_arguments(const int* v, int&) {
    int p = v[1];
    std::string_view name = symtab[p].name();
    if (name == "read" || name == "write") {
        buildinfunction(name == "read" ? "read" : "write");
    } else if (symtab[p].kind == ek_function) {
        discarded_function_call(p, push_params(p));
    } else {
        int n = push_params(p);
        gencode("call", p, vm_address);
        release(4 * n);
    }
    pop_argument_list();
}

// 57: expression_list -> expression
void first_argument(const int* v, int&) { arguments.push_back(v[1]); }

// 58: expression_list -> expression_list ',' expression
void next_argument(const int* v, int&) { arguments.push_back(v[3]); }

// 67: factor -> variable
void variable_factor(const int* v, int& result) {
    int f = v[1];
    if (symtab[f].kind != ek_function) return;
    if (!symtab.paramtypes(f).empty()) throw error(msg::function_parameters_missing);
    int t = tempvar(symtab[f].vartype);
    gencode("push", t, vm_address);
    gencode("call", f, vm_address);
    release(4);
    result = t;
}

// 68: begin_function_arguments ->
void begin_function_arguments(const int*, int&) { push_argument_list(); }

// 69: factor -> ID '(' begin_function_arguments expression_list ')'
void function_call_with_arguments(const int* v, int& result) {
    int f = v[1];
    if (symtab[f].kind == ek_procedure) throw error(msg::value_of_subprogram);
    if (symtab[f].kind == ek_variable) {
        // Inside a function its name is the result slot; the function itself
        // lies below it, so a call with arguments recurses.
        f = symtab.find_function_below(f);
        if (f < 0) throw error(msg::variable_called);
    }
    int n = push_params(f);
    int t = tempvar(symtab[f].vartype);
    gencode("push", t, vm_address);
    gencode("call", f, vm_address);
    release(4 * n + 4);
    pop_argument_list();
    result = t;
}
