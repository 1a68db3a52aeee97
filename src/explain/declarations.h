// What a program declares, read again from its tokens after the compile:
// the globals, and each subprogram with its parameters, locals and the
// tokens of its body.  The reading stops quietly at the first thing it does
// not recognise, so it serves a program that did not compile as well.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "explain/source_text.h"

struct declared_type {
    bool real = false;
    bool array = false;
    std::string_view low, high;  // an array's bounds as written
};

// "integer", "real", "array [1..10] of integer".
std::string type_words(const declared_type& t);

struct declared_name {
    source_token token;  // where it is declared
    declared_type type;
};

struct declared_subprogram {
    source_token name;
    bool function = false;
    declared_type result;
    std::vector<declared_name> parameters;
    std::vector<declared_name> locals;
    // Token indices of the body's 'begin' and of its 'end' (or of the
    // place the reading stopped); past every token when it has no body.
    std::size_t body = static_cast<std::size_t>(-1), body_end = 0;
    // Each parameter and local by name, the later of two declarations.
    std::unordered_map<std::string_view, const declared_name*> own;
};

struct declarations {
    std::vector<declared_name> globals;
    std::vector<declared_subprogram> subprograms;  // in the order of the source
    // By name, for look-ups in a program of any size.
    std::unordered_map<std::string_view, const declared_name*> global_names;
    std::unordered_map<std::string_view, const declared_subprogram*> subprogram_names;

    const declared_subprogram* subprogram(std::string_view name) const;
    // The subprogram whose body holds token `at`, or null.
    const declared_subprogram* around(std::size_t at) const;
    // A variable as seen from inside `in` (null: the main program): a
    // parameter or local first, then a global.
    const declared_name* variable(std::string_view name, const declared_subprogram* in) const;
};

declarations read_declarations(const token_list& tokens);
