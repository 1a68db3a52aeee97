// Calls: procedure statements, function calls, argument lists, read and write.
#include <string_view>

#include "codegen/alloc.h"
#include "codegen/codegen.h"
#include "errors/errors.h"
#include "codegen/guards.h"
#include "parser/tokens.h"
#include "parser/actions.h"

std::vector<int> arguments;
std::vector<std::size_t> argument_lists;

namespace {

void push_argument_list() { argument_lists.push_back(arguments.size()); }

void pop_argument_list() {
    arguments.resize(argument_lists.back());
    argument_lists.pop_back();
}

// A literal, or the value of an operator or a call, has nowhere to keep
// what is read; an array element's temporary refers to the element.
bool is_variable(int index) {
    const entry& e = symtab[index];
    return e.kind != ek_number && !(is_temporary(index) && e.reference == 0);
}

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
            a = copy_to_temporary(a);
        } else if (guard.refuse_array_to_scalar && !p.isarray && arg.isarray) {  // a whole array for one value
            throw error(msg::parameter_mismatch);
        } else if (p.isarray) {
            if (!(arg.isarray && arg.low == p.low && arg.high == p.high && arg.vartype == p.vartype))
                throw error(msg::parameter_mismatch);
        } else {
            a = convert(a, p.vartype);
        }
        // A subprogram's name is no datum whose address could be passed.
        if (guard.refuse_subprogram_argument && (symtab[a].kind == ek_procedure || symtab[a].kind == ek_function))
            throw error(msg::value_of_subprogram);
        push_argument(a);
    }
    return n;
}

void buildinfunction(isa::opcode op) {
    for (std::size_t i = argument_lists.back(); i < arguments.size(); ++i) {
        int a = arguments[i];
        if (op == isa::opcode::read) {
            if (guard.refuse_read_of_value && !is_variable(a)) throw error(msg::read_not_variable);
            read_into(a);
        } else {
            write_value(a);
        }
    }
}

ACTION(procedure_call, "procedure_statement -> ID") {
    int p = v[1];
    if (!symtab.paramtypes(p).empty()) throw error(msg::procedure_parameters_missing);
    if (symtab[p].kind == ek_variable && guard.refuse_variable_statement) {
        // A variable has no code to call.  Only a whole statement is refused
        // so: before any other token the call line goes out, as for any name,
        // and the parse refuses that token at once, so the line, which the
        // machine would refuse, is never run.
        if (parserchar == ';' || parserchar == END || parserchar == ELSE) throw error(msg::variable_as_statement);
        call_before_syntax_error(p);
        return;
    }
    // A function named as a statement is called with a result temporary
    // that nobody reads, since the callee stores through the result address.
    if (symtab[p].kind == ek_function && guard.result_for_function_statement) call_function(p, 0);
    else call_procedure(p, 0);
}

ACTION(begin_procedure_arguments, "begin_procedure_arguments ->") { push_argument_list(); }

ACTION(procedure_call_with_arguments, "procedure_statement -> ID '(' begin_procedure_arguments expression_list ')'") {
    int p = v[1];
    std::string_view name = symtab[p].name();
    if (name == "read" || name == "write") {
        buildinfunction(name == "read" ? isa::opcode::read : isa::opcode::write);
    } else if (symtab[p].kind == ek_function && guard.result_for_function_statement) {
        call_function(p, push_params(p));
    } else {
        call_procedure(p, push_params(p));
    }
    pop_argument_list();
}

ACTION(first_argument, "expression_list -> expression") { arguments.push_back(v[1]); }

ACTION(next_argument, "expression_list -> expression_list ',' expression") { arguments.push_back(v[3]); }

ACTION(variable_factor, "factor -> variable") {
    int f = v[1];
    if (symtab[f].kind != ek_function) return;
    if (!symtab.paramtypes(f).empty()) throw error(msg::function_parameters_missing);
    result = call_function(f, 0);
}

ACTION(begin_function_arguments, "begin_function_arguments ->") { push_argument_list(); }

ACTION(function_call_with_arguments, "factor -> ID '(' begin_function_arguments expression_list ')'") {
    int f = v[1];
    if (guard.refuse_procedure_value && symtab[f].kind == ek_procedure) throw error(msg::value_of_subprogram);
    if (symtab[f].kind == ek_variable) {
        // Inside a function its name is the result slot; the function itself
        // lies below it, so a call with arguments recurses.
        f = symtab.find_function_below(f);
        if (f < 0) throw error(msg::variable_called);
    }
    result = call_function(f, push_params(f));
    pop_argument_list();
}
