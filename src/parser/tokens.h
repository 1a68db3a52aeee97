// Token codes shared by the scanner and the parse engine, and the two globals
// through which they hand over a token.
#pragma once

enum token : int {
    PROGRAM = 258, ID, VAR, ARRAY, DOTDOT, OF, NUM, INTEGER, REAL, FUNCTION, PROCEDURE,
    BEGIN, END, ASSIGNOP, IF, THEN, ELSE, WHILE, DO, RELOP, MULOP, NOT, OR, SIGN
};
constexpr int first_named_token = PROGRAM;
constexpr int last_named_token = SIGN;

extern int parserlval;  // value of the token parserlex just returned
extern int parserchar;  // pending lookahead token, or no_token
constexpr int no_token = -2;
