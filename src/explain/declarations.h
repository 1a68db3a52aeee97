// What a program declares, read again from its tokens after the compile:
// the globals, and each subprogram with its parameters, locals and the
// tokens of its body.  The reading stops quietly at the first thing it does
// not recognise, so it serves a program that did not compile as well.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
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
    const source_token* token = nullptr;  // where it is declared
    declared_type type;
};

struct declared_subprogram {
    const source_token* name = nullptr;
    bool function = false;
    declared_type result;
    std::vector<declared_name> parameters;
    std::vector<declared_name> locals;
    // Token indices of the body's 'begin' and of its 'end' (or of the
    // place the reading stopped).
    std::size_t body = 0, body_end = 0;
};

struct declarations {
    std::vector<declared_name> globals;
    std::vector<declared_subprogram> subprograms;

    const declared_subprogram* subprogram(std::string_view name) const;
    // The subprogram whose body holds token `at`, or null.
    const declared_subprogram* around(std::size_t at) const;
    // A variable as seen from inside `in` (null: the main program): a
    // parameter or local first, then a global.
    const declared_name* variable(std::string_view name, const declared_subprogram* in) const;
};

declarations read_declarations(const std::vector<source_token>& tokens);
