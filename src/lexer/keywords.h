// The keywords and word operators, written once for the scanner and for
// the explanations, which scan a source again after an error.
#pragma once

#include <string_view>

#include "parser/tokens.h"

// `value` is the token's value for MULOP (div 2, mod 3, and 4).
struct keyword {
    std::string_view text;
    int code;
    int value;
};

inline constexpr keyword keywords[] = {
    {"program", PROGRAM, 0}, {"var", VAR, 0}, {"array", ARRAY, 0}, {"of", OF, 0},
    {"integer", INTEGER, 0}, {"real", REAL, 0}, {"function", FUNCTION, 0},
    {"procedure", PROCEDURE, 0}, {"begin", BEGIN, 0}, {"end", END, 0}, {"if", IF, 0},
    {"then", THEN, 0}, {"else", ELSE, 0}, {"while", WHILE, 0}, {"do", DO, 0},
    {"div", MULOP, 2}, {"mod", MULOP, 3}, {"and", MULOP, 4}, {"or", OR, 0}, {"not", NOT, 0},
};
