// The scanner: token rules, operator values, comments, line counting, input
// feeding, and the entries it makes for identifiers and numbers.
#include <charconv>
#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codegen/emit.h"
#include "lexer/lexer.h"
#include "compiler/compile.h"
#include "symtab/scope.h"
#include "parser/tokens.h"
#include "support.h"
#include "symtab/symtab.h"

namespace {

using unit::scanner_test;

// Indexed by token code minus PROGRAM, so the order must follow the token codes, which must run
// without gaps from PROGRAM to SIGN. A token added in parser/tokens.h without a name at the same
// place here would shift the names after it.
const char* const token_names[] = {"PROGRAM", "ID",       "VAR",       "ARRAY", "DOTDOT", "OF",   "NUM",
                                   "INTEGER", "REAL",     "FUNCTION",  "PROCEDURE", "BEGIN", "END", "ASSIGNOP",
                                   "IF",      "THEN",     "ELSE",      "WHILE", "DO",     "RELOP", "MULOP",
                                   "NOT",     "OR",       "SIGN"};

// Whole values as integers, anything else in the shortest form that reads back exactly.
std::string shortest(double v) {
    // The bound of 1e15 keeps the cast to long long in range and prints 100000 as digits rather
    // than with an exponent. Infinity and NaN fall through to to_chars.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
        return std::to_string(static_cast<long long>(v));
    // The shortest form of a double takes at most 24 characters, so to_chars has room enough. It
    // also ignores the locale, which NumbersDoNotDependOnTheLocale relies on when it describes 2.5
    // under a comma locale.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating NUL, so the end of the text comes from r.ptr.
    return std::string(buf, r.ptr);
}

// The token just returned by parserlex, with its value, as text:
//   BEGIN  ID(name)  NUM(int:7)  NUM(real:2.5)  RELOP[3]  '.'  #-61  EOF
// An ID must name a variable entry and a NUM a number entry of the right type.
std::string describe(int code) {
    // Code 0 is also what a NUL byte outside a comment gives, so EOF in an expected text need not
    // be the last token.
    if (code == 0) return "EOF";
    // parserlval is a global that the next parserlex call may overwrite, so describe has to run
    // before another token is read. For ID and NUM it is an index into symtab.
    if (code == ID) {
        const entry& e = symtab[static_cast<unsigned>(parserlval)];
        return (e.kind == ek_variable ? "ID(" : "ID-not-a-variable(") + std::string(e.name()) + ")";
    }
    if (code == NUM) {
        const entry& e = symtab[static_cast<unsigned>(parserlval)];
        // A wrong entry is turned into text instead of an assertion, so the failing comparison
        // shows it at its place among the other tokens. A number entry is expected to have an
        // empty name.
        if (e.kind != ek_number || !e.name().empty()) return "NUM-not-a-number";
        return std::string("NUM(") + (e.vartype == vt_integer ? "int:" : "real:") + shortest(e.value) + ")";
    }
    // These three tokens stand for several operators each, and parserlval tells them apart. For
    // SIGN it is the character code, so "+" reads SIGN[43] and "-" reads SIGN[45].
    if (code == RELOP || code == MULOP || code == SIGN)
        return std::string(token_names[code - PROGRAM]) + "[" + std::to_string(parserlval) + "]";
    if (code >= PROGRAM && code <= SIGN) return token_names[code - PROGRAM];
    // Codes 33 to 126 are printable and stand for themselves. What remains is shown as a number,
    // negative for bytes from 0x80 because characters are taken as signed: 0xC3 is 195, and 195 -
    // 256 gives #-61.
    if (code > 32 && code < 127) return {'\'', static_cast<char>(code), '\''};
    std::string text = "#";
    return text.append(std::to_string(code));
}

// Counts runs of characters other than spaces, so double spaces do no harm. It equals the number
// of tokens only because describe puts no space inside a token's text.
std::size_t word_count(const std::string& s) {
    std::size_t n = 0;
    bool in_word = false;
    for (char c : s) {
        if (c == ' ') in_word = false;
        else if (!in_word) { in_word = true; ++n; }
    }
    return n;
}

// Exactly `n` tokens, described and separated by single spaces.
std::string scan_tokens(std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        if (i) out += ' ';
        out += describe(parserlex());
    }
    return out;
}

// The source is a std::string so that it can hold NUL bytes; such rows must pass an explicit
// length, because construction from a plain literal would stop at the first NUL.
struct token_case {
    const char* label;
    std::string source;
    std::string tokens;  // as many tokens as words here are scanned
};

// Places a token at a chosen offset. With 8190 spaces, "1." takes offsets 8190 and 8191, the last
// two of the first block, and "x" opens the next one, so the scanner must give back the full stop
// after it has crossed the boundary.
std::string big(std::size_t spaces, const char* tail) { return std::string(spaces, ' ') + tail; }

// Each row's expected text also sets how many tokens are scanned, so a row should end in EOF to
// prove that nothing follows. Several rows check backing up: for "1e+x" the scanner has to look
// past "e+" for a digit, finds "x", and returns to the end of "1", which leaves ID(e), SIGN[43]
// and ID(x) to be scanned afresh.
const token_case token_cases[] = {
    // The examples of the rule table.
    {"keywords in any case", "BEGIN  Begin  bEgIn", "BEGIN BEGIN BEGIN EOF"},
    {"keyword followed by letters or digits", "programs  program1", "ID(programs) ID(program1) EOF"},
    {"underscore identifiers", "_  _x  a_1", "ID(_) ID(_x) ID(a_1) EOF"},
    {"digit never starts an identifier", "1a", "NUM(int:1) ID(a) EOF"},
    {"range", "1..10", "NUM(int:1) DOTDOT NUM(int:10) EOF"},
    {"three full stops", "...", "DOTDOT '.' EOF"},
    {"fraction without integer part", ".5", "'.' NUM(int:5) EOF"},
    {"full stop without digit after it", "1.x", "NUM(int:1) '.' ID(x) EOF"},
    {"three real literals", "1e5  1E+05  2.5e-3", "NUM(real:100000) NUM(real:100000) NUM(real:0.0025) EOF"},
    {"exponent letter without digits", "1e", "NUM(int:1) ID(e) EOF"},
    {"exponent sign without digits", "1e+x", "NUM(int:1) ID(e) SIGN[43] ID(x) EOF"},
    {"second fraction", "2.5.1", "NUM(real:2.5) '.' NUM(int:1) EOF"},
    {"not equal then equal", "<>=", "RELOP[1] RELOP[0] EOF"},
    {"equal then less", "=<", "RELOP[0] RELOP[4] EOF"},
    {"colon blank equal", ": =", "':' RELOP[0] EOF"},
    {"assignment without blanks", "x:=1", "ID(x) ASSIGNOP NUM(int:1) EOF"},
    {"minus before a number", "-5", "SIGN[45] NUM(int:5) EOF"},
    {"braces do not nest", "  { a { b } c }", "ID(c) '}' EOF"},
    // Operators and punctuation.
    {"every operator value", "= <> > >= < <= * / div mod and + -",
     "RELOP[0] RELOP[1] RELOP[2] RELOP[3] RELOP[4] RELOP[5] MULOP[0] MULOP[1] MULOP[2] MULOP[3] MULOP[4] "
     "SIGN[43] SIGN[45] EOF"},
    {"word operators in any case", "DIV Mod aNd OR Not", "MULOP[2] MULOP[3] MULOP[4] OR NOT EOF"},
    {"operators without blanks", "a<=b>=c<>d>e<f", "ID(a) RELOP[5] ID(b) RELOP[3] ID(c) RELOP[1] ID(d) RELOP[2] ID(e) RELOP[4] ID(f) EOF"},
    {"punctuation of the grammar", "( ) , . : ; [ ]", "'(' ')' ',' '.' ':' ';' '[' ']' EOF"},
    {"(* is two tokens", "(*x*)", "'(' MULOP[0] ID(x) MULOP[0] ')' EOF"},
    // Number forms and backing up.
    {"more real forms", "3.25 1.5E3 7e-2 0.5e+1 00.50", "NUM(real:3.25) NUM(real:1500) NUM(real:0.07) NUM(real:5) NUM(real:0.5) EOF"},
    {"fraction then incomplete exponent", "2.5e 2.5E-", "NUM(real:2.5) ID(e) NUM(real:2.5) ID(E) SIGN[45] EOF"},
    {"exponent then more letters", "1e5x", "NUM(real:100000) ID(x) EOF"},
    // Characters the language has no use for: signed 8-bit codes.
    {"unused printable characters", "! \" # $ % & ' ? @ \\ ^ ` | ~ }",
     "'!' '\"' '#' '$' '%' '&' ''' '?' '@' '\\' '^' '`' '|' '~' '}' EOF"},
    {"control characters and delete", "\f\v\x01\x7f", "#12 #11 #1 #127 EOF"},
    {"bytes from 0x80", "\xC3\xA9 \x80\xFF", "#-61 #-87 #-128 #-1 EOF"},
    {"accented letter ends an identifier", "caf\xC3\xA9", "ID(caf) #-61 #-87 EOF"},
    {"NUL outside a comment is code 0, scanning goes on", std::string("a\0b", 3), "ID(a) EOF ID(b) EOF EOF"},
    // Blanks, comments, end of input.
    {"tab and carriage return are blanks", "a\tb\rc \r\n\td", "ID(a) ID(b) ID(c) ID(d) EOF"},
    {"comments between tokens", "{x}y{}z{ {{ }", "ID(y) ID(z) EOF"},
    {"NUL and high bytes inside a comment", std::string("{\0\xC3\xFF\x80}x", 7), "ID(x) EOF"},
    {"end of input inside a comment", "a { no end", "ID(a) EOF EOF EOF"},
    {"end of input right after the brace", "a{", "ID(a) EOF EOF"},
    {"empty source", "", "EOF EOF EOF"},
    {"end of input is repeated", "x", "ID(x) EOF EOF EOF"},
    // Tokens that straddle the end of one block of 8192 characters read.
    {"backing up across a read boundary", big(8190, "1.x"), "NUM(int:1) '.' ID(x) EOF"},
    {"exponent across a read boundary", big(8189, "1e+5"), "NUM(real:100000) EOF"},
    {"incomplete exponent across a read boundary", big(8190, "1e+"), "NUM(int:1) ID(e) SIGN[43] EOF"},
    {"two-character operator across a read boundary", big(8191, "<=:=") , "RELOP[5] ASSIGNOP EOF"},
    {"range across a read boundary", big(8191, "..5"), "DOTDOT NUM(int:5) EOF"},
};

TEST_F(scanner_test, TokenRules) {
    // Scanner and symbol table are global state, so each row starts from a reset. With addmode on,
    // names are declared as they are met; with it off, the first unknown identifier would throw an
    // error instead of returning ID.
    for (const token_case& c : token_cases) {
        SCOPED_TRACE(c.label);
        compiler_reset();
        global = true;
        addmode = true;
        feed(c.source);
        EXPECT_EQ(scan_tokens(word_count(c.tokens)), c.tokens);
    }
}

TEST_F(scanner_test, KeywordsInEveryCaseAndIdentifiersThatExtendThem) {
    struct kw { const char* text; const char* token; };
    const kw keywords[] = {
        {"program", "PROGRAM"}, {"var", "VAR"}, {"array", "ARRAY"}, {"of", "OF"}, {"integer", "INTEGER"},
        {"real", "REAL"}, {"function", "FUNCTION"}, {"procedure", "PROCEDURE"}, {"begin", "BEGIN"},
        {"end", "END"}, {"if", "IF"}, {"then", "THEN"}, {"else", "ELSE"}, {"while", "WHILE"}, {"do", "DO"},
        {"div", "MULOP[2]"}, {"mod", "MULOP[3]"}, {"and", "MULOP[4]"}, {"or", "OR"}, {"not", "NOT"},
    };
    for (const kw& k : keywords) {
        // For "begin" this builds "BEGIN" and "BeGiN", with capitals at the even positions.
        std::string lower = k.text, upper, mixed;
        for (std::size_t i = 0; i < lower.size(); ++i) {
            // Valid for the letters a to z only, so a keyword holding a digit or an underscore
            // could not be added to the table as it stands.
            char u = static_cast<char>(lower[i] - 'a' + 'A');
            upper += u;
            mixed += i % 2 ? u : lower[i];
        }
        SCOPED_TRACE(lower);
        compiler_reset();
        global = true;
        addmode = true;
        // Seven words: three spellings of the keyword, then the keyword extended by a letter, an
        // underscore and a digit, and last the keyword with a letter before it. The end of input
        // makes the eighth token.
        feed(lower + " " + upper + " " + mixed + " " + lower + "x " + upper + "_ " + mixed + "0 x" + lower);
        const std::string t = k.token;
        // The identifiers must come back in the spelling they had in the source, while the
        // keywords match in any case. For "begin" the last four tokens are ID(BEGIN_), ID(BeGiN0),
        // ID(xbegin) and EOF.
        EXPECT_EQ(scan_tokens(8), t + " " + t + " " + t + " ID(" + lower + "x) ID(" + upper + "_) ID(" + mixed +
                                      "0) ID(x" + lower + ") EOF");
    }
}

TEST_F(scanner_test, IntegerLiteralValues) {
    // The expected values follow from two steps: the digits are read as a 64-bit signed number
    // that stops at 2^63 - 1, then the low 32 bits are taken as an int. So 4294967297, which is
    // 2^32 + 1, gives 1, and anything from 2^63 - 1 upwards gives -1, as all its low bits are set.
    const struct { const char* text; int value; } cases[] = {
        {"0", 0},
        {"007", 7},
        {"0000000000000000000000000000042", 42},
        {"2147483647", 2147483647},
        {"2147483648", std::numeric_limits<int>::min()},
        {"4294967295", -1},
        {"4294967296", 0},
        {"4294967297", 1},
        {"9223372036854775806", -2},                // 2^63 - 2: still exact
        {"9223372036854775807", -1},                // 2^63 - 1
        {"9223372036854775808", -1},                // saturates
        {"18446744073709551617", -1},               // 2^64 + 1 saturates, does not wrap to 1
        {"99999999999999999999", -1},               // 20 digits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        compiler_reset();
        feed(c.text);
        // Fatal on failure, because parserlval is used as a table index on the next line and
        // refers to a number entry only after NUM.
        ASSERT_EQ(parserlex(), NUM);
        const entry& e = symtab[static_cast<unsigned>(parserlval)];
        EXPECT_EQ(e.kind, ek_number);
        EXPECT_EQ(e.vartype, vt_integer);
        // Entries hold their value as a double, which represents every 32-bit int exactly, so
        // comparing for equality is sound.
        EXPECT_EQ(e.value, static_cast<double>(c.value));
        // Shows that the whole literal was one token, leading zeros and excess digits included.
        EXPECT_EQ(parserlex(), 0);
    }
}

TEST_F(scanner_test, RealLiteralValues) {
    // Compared for exact equality, so the conversion has to round correctly and not merely come
    // close. Literals too large become infinity and those too small become zero, and neither is an
    // error.
    const struct { const char* text; double value; } cases[] = {
        {"2.5", 2.5},
        {"0.1", 0.1},
        {"1.5E+3", 1500.0},  // a sign before the exponent's digits is part of the literal
        {"1e400", std::numeric_limits<double>::infinity()},
        {"1.8e308", std::numeric_limits<double>::infinity()},
        {"1.7976931348623157e308", std::numeric_limits<double>::max()},
        {"1e-400", 0.0},
        {"4e-320", 4e-320},  // subnormal, not flushed to zero
        {"2.2250738585072011e-308", 2.2250738585072011e-308},
        {"123456789012345678901234567890.5", 123456789012345678901234567890.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        compiler_reset();
        feed(c.text);
        ASSERT_EQ(parserlex(), NUM);
        const entry& e = symtab[static_cast<unsigned>(parserlval)];
        EXPECT_EQ(e.kind, ek_number);
        EXPECT_EQ(e.vartype, vt_real);
        EXPECT_EQ(e.value, c.value);
        // Needed beside the equality check, since -0.0 == 0.0 holds and a negative zero from
        // "1e-400" would otherwise pass.
        EXPECT_FALSE(std::signbit(e.value));
        EXPECT_EQ(parserlex(), 0);
    }
    // Guards the subnormal row above: if this build treated 4e-320 as zero, that row would compare
    // zero with zero and prove nothing.
    EXPECT_NE(4e-320, 0.0);
}

TEST_F(scanner_test, LineCounting) {
    // For "a\nb\n\nc" the tokens a, b and c are seen with lineno at 1, 2 and 4, and the end of
    // input leaves it at 4. A newline after the last token counts before the end of input is
    // returned, hence {1, 2} for "a\n".
    const struct { const char* label; const char* source; std::vector<int> lines; } cases[] = {
        // lineno after each token, the final end of input included
        {"newlines", "a\nb\n\nc", {1, 2, 4, 4}},
        {"carriage return and newline count once", "a\r\nb\r\n\r\nc\r\n", {1, 2, 4, 5}},
        {"a carriage return alone ends no line", "a\rb\r\rc\r", {1, 1, 1, 1, 1}},
        {"newlines after comments", "a{ c }\nb { d }\n\nc", {1, 2, 4, 4}},
        {"carriage return inside a comment", "a { x\r }\nb", {1, 2, 2}},
        {"newline at the end", "a\n", {1, 2}},
        {"only newlines", "\n\n\n", {4, 4}},
        {"empty source", "", {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        compiler_reset();
        addmode = true;
        feed(c.source);
        std::vector<int> seen;
        // The length of the list decides how many tokens are read; the codes themselves are
        // ignored here. A longer list also reads the end of input twice, as in the row with lone
        // carriage returns.
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            parserlex();
            seen.push_back(lineno);
        }
        EXPECT_EQ(seen, c.lines);
    }
}

TEST_F(scanner_test, NewlineInsideCommentIsFatal) {
    feed("a { one\n two }");
    // The token before the comment is returned normally, so the failure belongs to the second
    // call, the one that runs into the comment.
    EXPECT_EQ(parserlex(), ID);
    try {
        parserlex();
        ADD_FAILURE() << "no fatal scanner error";
    } catch (const stop& e) {
        // The exception is a stop, not the error type thrown for an undeclared name. It carries
        // its own exit status and a complete line, without the "Error:" prefix or a line number.
        EXPECT_EQ(e.status, 2);
        EXPECT_EQ(e.line, "flex scanner jammed");
    }
}

TEST_F(scanner_test, TokensLongerThanTheInitialBuffer) {
    std::string name = "v";
    // The pattern has 63 characters, which shares no factor with a block of 8192, so a block
    // repeated or put in the wrong place while the buffer grows would not line up and the name
    // would differ.
    const std::string pattern = "abcdefghijklmnopqrstuvwxyz_0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    while (name.size() < 100000) name += pattern[name.size() % pattern.size()];
    // A 1 followed by 99999 zeros is far beyond 64 bits, so it saturates and is expected as -1, as
    // in IntegerLiteralValues.
    std::string digits = "1" + std::string(99999, '0');
    // Since braces do not nest, the one closing brace at the end closes the comment in spite of
    // the 99999 opening ones before it.
    std::string comment(100000, '{');
    comment.back() = '}';
    feed(name + "\n" + digits + " " + comment + "\nz");
    ASSERT_EQ(parserlex(), ID);
    EXPECT_EQ(symtab[static_cast<unsigned>(parserlval)].name(), name);
    EXPECT_EQ(scan_tokens(3), "NUM(int:-1) ID(z) EOF");
    EXPECT_EQ(lineno, 3);
    // The long name, the number and z; the comment makes no entry.
    EXPECT_EQ(symtab.entrycount, 3);
}

TEST_F(scanner_test, ReadsTheSourceLazilyInBlocks) {
    std::string source;
    for (int i = 0; i < 20000; ++i) source += "a ";
    feed(source);
    ASSERT_EQ(parserlex(), ID);
    const std::streamsize total = static_cast<std::streamsize>(source.size());
    // The source is 40000 characters long, so at least 31808 must still be waiting in the stream
    // after the first token.
    EXPECT_GE(unread(), total - 8192) << "more than one block read for the first token";
    int ids = 1;
    while (parserlex() == ID) ++ids;
    // The count starts at 1 for the token read before the loop. As each "a " is two characters,
    // the names run across several block boundaries, and a character lost or doubled there would
    // alter the count or the entries.
    EXPECT_EQ(ids, 20000);
    EXPECT_EQ(symtab.entrycount, 1);  // the same name declared 20000 times
}

TEST_F(scanner_test, IdentifiersAndNumbersEnterTheRegionTheFlagsSelect) {
    // Declared globally.
    feed("g 1 2.5");
    // These take entries 0 to 2, so the first local entry below is number 3.
    EXPECT_EQ(scan_tokens(4), "ID(g) NUM(int:1) NUM(real:2.5) EOF");
    EXPECT_EQ(symtab.globalcount, 3);
    // Ends the scan so that new text can be fed, while the symbol table stays as it is. A
    // compiler_reset here would not do, because the following steps build on the entries made so
    // far.
    parserlex_destroy();

    // Declared locally: a local g hides the global one; literals are local too.
    global = false;
    feed("g g 1 1");
    ASSERT_EQ(parserlex(), ID);
    const int first = parserlval;
    // Entry 3 and not 0: with global off, the global g is not reused, and a new local entry is
    // made.
    EXPECT_EQ(first, 3);
    ASSERT_EQ(parserlex(), ID);
    EXPECT_EQ(parserlval, first);  // declared again: the same entry
    ASSERT_EQ(parserlex(), NUM);
    int one = parserlval;
    ASSERT_EQ(parserlex(), NUM);
    EXPECT_EQ(parserlval, one + 1);  // every literal is a new entry
    // Three global entries plus the local g and one entry for each literal 1. The second g adds
    // none.
    EXPECT_EQ(symtab.entrycount, 6);
    EXPECT_EQ(symtab.globalcount, 3);
    for (int i = 3; i < 6; ++i) EXPECT_EQ(symtab[static_cast<unsigned>(i)].islocal, 1) << i;
    parserlex_destroy();

    // Looked up: the newest entry of the name; an unknown name is an error.
    addmode = false;
    // Two entries are named g, and lookup must prefer the local one at index 3 to the global one
    // at index 0. G is unknown, since identifiers, unlike keywords, are distinguished by case.
    feed("g G");
    ASSERT_EQ(parserlex(), ID);
    EXPECT_EQ(parserlval, first);
    try {
        parserlex();
        ADD_FAILURE() << "G was found";
    } catch (const error& e) {
        EXPECT_EQ(e.message, "Undeclared variable G");
    }
    // A failed lookup must leave no entry behind.
    EXPECT_EQ(symtab.entrycount, 6);
}

TEST(scanner_program, UndeclaredIdentifierIsReportedWithItsOwnLine) {
    const std::string body =
        "program p(input, output);\n"
        "var a: integer;\n"
        "begin\n"
        "  a := 1;\n"
        "  a := a +\n"
        "    zz\n"
        "end.\n";
    auto replace_newlines = [&](const std::string& with) {
        std::string out;
        for (char c : body) {
            if (c == '\n') out += with;
            else out += c;
        }
        return out;
    };
    // In the row without a semicolon, zz is also a syntax error, but the lookup happens while the
    // token is scanned, before the parser is given it. That is why the undeclared name is
    // reported.
    const struct { const char* label; std::string source; const char* report; } cases[] = {
        {"newlines", body, "Error:Undeclared variable zz in line 6"},
        {"carriage return and newline", replace_newlines("\r\n"), "Error:Undeclared variable zz in line 6"},
        {"carriage returns only", replace_newlines("\r"), "Error:Undeclared variable zz in line 1"},
        {"comments on the lines before", replace_newlines(" { note }\n"), "Error:Undeclared variable zz in line 6"},
        {"where the parser would reject it",
         "program p(input, output);\nvar a: integer;\nbegin\n  a := 1\n\n  zz\nend.\n",
         "Error:Undeclared variable zz in line 6"},
        {"write spelt with a capital", "program p(input, output);\nbegin\n  Write(1)\nend.\n",
         "Error:Undeclared variable Write in line 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        compilation result = compile_memory(c.source);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.report, c.report);
    }
    // The compiler's state is global and the last compilation stopped halfway, so it is reset
    // before other tests run in the same process.
    compiler_reset();
}

TEST(scanner_program, CommentRunningPastItsLineStopsTheCompilation) {
    compilation result = compile_memory("program p(input, output); { a comment\n that goes on }\nbegin\nend.\n");
    // Status 2 sets a scanner stop apart from the status 1 of an ordinary error in the program
    // being compiled.
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.report, "flex scanner jammed");
    compiler_reset();
}

// A numeric punctuation with a decimal comma and grouped thousands.
struct comma_numpunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The string holds the byte value 3, not the digit: groups of three. Under this locale a
    // stream would print 1234567 as 1.234.567 and 2.5 as 2,5.
    std::string do_grouping() const override { return "\3"; }
};

TEST_F(scanner_test, NumbersDoNotDependOnTheLocale) {
    // A comma locale for the C library when one is installed, and always one
    // for the C++ streams.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE", "fr_FR"})
        if (std::setlocale(LC_ALL, name)) break;
    // The locale owns the facet and deletes it with its last reference, so the new needs no
    // delete.
    std::locale comma(std::locale::classic(), new comma_numpunct);
    // Changing the global locale affects streams constructed afterwards. Those that exist already,
    // outfile and std::cout, keep theirs and have to be imbued one by one.
    std::locale saved_global = std::locale::global(comma);
    std::locale saved_out = outfile.imbue(comma);
    std::locale saved_console = std::cout.imbue(comma);

    // Declared outside the block so that the texts outlive the captures, and compared only after
    // the locales are put back.
    std::string scanned, line, listing;
    {
        unit::assembly_capture assembly;
        unit::console_capture console;
        // Takes entry 0, which puts the three literals at 1, 2 and 3 and x at 4. The operand
        // indices passed to gencode and the numbering in the expected dump depend on this.
        symtab[static_cast<unsigned>(symtab.add_id("read", true, true))].kind = ek_procedure;
        feed("2.5 1000000 0.5e1");
        scanned = scan_tokens(4);
        int x = symtab.add_id("x", true, true);
        // Seven digits, so that a thousands separator would show both in the instruction's address
        // and in the dump's offset.
        symtab[static_cast<unsigned>(x)].offset = 1234567;
        symtab[static_cast<unsigned>(x)].vartype = vt_real;
        gencode(isa::opcode::add, 1, vm_value, 2, vm_value, x, vm_value);
        symtab.dump("t");
        line = assembly.text();
        listing = console.text();
    }

    std::cout.imbue(saved_console);
    outfile.imbue(saved_out);
    std::locale::global(saved_global);
    // "C" is the locale a program starts in, so this undoes whichever setlocale call succeeded
    // above.
    std::setlocale(LC_ALL, "C");

    EXPECT_EQ(scanned, "NUM(real:2.5) NUM(int:1000000) NUM(real:5) EOF");
    EXPECT_EQ(line, "        add.r   #2.5,#1000000,1234567   ;add.r   2.5,1000000,x\n");
    // The dump prints 1000000 as 1e+06 because a stream shows six significant digits by default,
    // while the instruction above spells it out in full.
    EXPECT_EQ(listing,
              "; Symbol table dump for t\n"
              "; 0 Global procedure read \n"
              "; 1 Global number 2.5 real\n"
              "; 2 Global number 1e+06 integer\n"
              "; 3 Global number 5 real\n"
              "; 4 Global variable x real offset=1234567\n"
              "\n");
}

}  // namespace
