// Translation state shared by the action groups, and the actions themselves.
// Each action is named after its action point, or after the construct whose
// rule it ends; rule_actions.h binds them to rules, as the grammar says.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "isa/isa.h"
#include "parser/rule_actions.h"
#include "symtab/symtab.h"

extern std::vector<int> decl;    // identifiers of the declaration group being read
extern entry declentry;          // the type being declared
extern int startlabel;           // lab0, the main body's label
extern std::vector<int> params;  // parameters of the subprogram head being read
// Holds label pairs, not compound statements: one pair for each if and while
// statement under way, element 0 where a failed test jumps (else branch,
// loop exit), element 1 the other label.
extern std::vector<std::array<int, 2>> compoundstack;
// Argument lists of the calls under way, flattened: `arguments` holds every
// list, `argument_lists` where each begins.
extern std::vector<int> arguments;
extern std::vector<std::size_t> argument_lists;

// Gives every identifier in decl the type in declentry, and storage.
void assign_types();
// Offsets 8, 12, ... to the head's variables, from the newest down.
void assign_parameter_offsets();
// Pushes arguments, not parameters: the top argument list, each checked
// against f's parameter and converted or copied as it needs; returns how many.
int push_params(int f);
// The code of a call of the built-in read or write: one read or write
// instruction per argument of the top list; an argument of read that is not
// a variable is refused when its turn comes.
void buildinfunction(isa::opcode op);

// Puts the actions' state above back to that of a fresh run.
void reset_translation_state();

// Opens an action's definition beside the production the grammar binds it to:
//   ACTION(identifier_next, "identifier_list -> identifier_list ',' ID") { ... }
// An action bound to another production, or to none, does not compile.
#define ACTION(name, production)                                                           \
    static_assert(std::string_view(bound_production::name) == std::string_view(production), \
                  "the grammar binds " #name " to another production");                   \
    void name([[maybe_unused]] const int* v, [[maybe_unused]] int& result)
