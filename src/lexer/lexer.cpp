#include "lexer/lexer.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <locale.h>
#include <limits>
#include <string_view>

#include "main/streams.h"
#include "symtab/scope.h"
#include "parser/tokens.h"
#include "errors/errors.h"
#include "lexer/keywords.h"
#include "symtab/symtab.h"

int lineno = 1;
const char* parsertext = "";
int parserleng = 0;

namespace {

constexpr int initial_capacity = 16384;
constexpr int read_request = 8192;

// The input buffer: `len` characters are buffered, `pos` is the read position,
// `tokstart` the start of the token being matched.  Two spare bytes follow the
// capacity, one of them for the NUL that ends parsertext.
char* buf = nullptr;
int cap = 0;
int len = 0;
int pos = 0;
int tokstart = 0;
bool in_comment = false;
// The offset in the whole input of buf[0], moved on as the buffer drops
// what it has read.
long long consumed = 0;

// A fatal scanner error ends the compile with its bare message and status 2.
[[noreturn]] void fatal(const char* message) { throw stop{2, message}; }

void start() {
    cap = initial_capacity;
    buf = static_cast<char*>(std::malloc(static_cast<std::size_t>(cap) + 2));
    if (!buf) fatal("out of dynamic memory in yy_create_buffer()");
    len = pos = tokstart = 0;
    in_comment = false;
    consumed = 0;
}

// Reads more input once the match has reached the end of the buffered text:
// the token begun so far moves to the front, the buffer grows while there is
// no room, and up to 8192 characters are read.  False at end of input.
bool fill() {
    int m = len - tokstart;
    if (tokstart > 0) std::memmove(buf, buf + tokstart, static_cast<std::size_t>(m));
    consumed += tokstart;
    pos -= tokstart;
    tokstart = 0;
    len = m;
    int room = cap - m - 1;
    while (room <= 0) {
        int grown;
        if (cap <= std::numeric_limits<int>::max() / 2) grown = cap * 2;
        else if (cap <= std::numeric_limits<int>::max() - 2 - cap / 8) grown = cap + cap / 8;
        else fatal("fatal error - scanner input buffer overflow");
        char* p = static_cast<char*>(std::realloc(buf, static_cast<std::size_t>(grown) + 2));
        if (!p) fatal("fatal error - scanner input buffer overflow");
        buf = p;
        cap = grown;
        room = cap - m - 1;
    }
    int want = room < read_request ? room : read_request;
    std::streamsize got;
    try {
        got = compiler_input_stream->rdbuf()->sgetn(buf + len, want);
    } catch (const std::ios_base::failure&) {
        // A file stream's buffer throws on a read error, which is not the
        // end of the input.
        throw stop{1, msg::cannot_read_input};
    }
    if (got <= 0) {
        compiler_input_stream->setstate(std::ios::eofbit);
        return false;
    }
    len += static_cast<int>(got);
    return true;
}

// The character `k` places after the read position, or -1 past the end of input.
inline int peek(int k) {
    while (pos + k >= len)
        if (!fill()) return -1;
    return static_cast<unsigned char>(buf[pos + k]);
}

inline bool is_digit(int c) { return c >= '0' && c <= '9'; }
inline bool is_letter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool is_idchar(unsigned char c) { return is_letter(c) || is_digit(c) || c == '_'; }


// The keywords by first letter: no letter starts more than two, so a name is
// held against two keywords at most rather than all of them, 7-9% of the
// in-memory compile of a 100k-line program.
// Each holds indices into `keywords`, -1 for none.
constexpr auto keywords_by_letter = [] {
    std::array<std::array<int, 2>, 26> t{};
    for (auto& slot : t) slot = {-1, -1};
    for (std::size_t i = 0; i < std::size(keywords); ++i) {
        auto& slot = t[static_cast<std::size_t>(keywords[i].text[0] - 'a')];
        if (slot[1] >= 0) throw "three keywords share a first letter";
        (slot[0] >= 0 ? slot[1] : slot[0]) = static_cast<int>(i);
    }
    return t;
}();

// Identifier characters fold to lower case by setting one bit: digits keep
// it set already and "_" becomes a character no keyword holds.
inline char folded(char c) { return static_cast<char>(c | 0x20); }

// The keyword spelt by text[0..n) in any mix of cases, or null.
const keyword* find_keyword(const char* text, int n) {
    if (n < 2 || n > 9) return nullptr;
    unsigned letter = static_cast<unsigned char>(folded(text[0])) - 'a';
    if (letter >= 26) return nullptr;
    for (int index : keywords_by_letter[letter]) {
        if (index < 0) continue;
        const keyword* k = &keywords[index];
        if (k->text.size() != static_cast<std::size_t>(n)) continue;
        int i = 1;
        while (i < n && folded(text[i]) == k->text[static_cast<std::size_t>(i)]) ++i;
        if (i == n) return k;
    }
    return nullptr;
}

// Ends the match at `pos`: parsertext points at it, NUL-terminated, while the
// action runs; the byte it covers is put back by restore().
char saved = 0;
void take_text() {
    parsertext = buf + tokstart;
    parserleng = pos - tokstart;
    saved = buf[pos];
    buf[pos] = '\0';
}
void restore() { buf[pos] = saved; }

// Runs the symbol table entry of the matched text, which sees it as
// parsertext, and puts the byte after the match back whatever happens.
template <class Enter>
int enter_match(Enter enter) {
    take_text();
    int idx;
    try {
        idx = enter(std::string_view(parsertext, static_cast<std::size_t>(parserleng)));
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return idx;
}

int integer_literal(std::string_view digits) {
    // Saturate at 2^63-1, then keep the low 32 bits.
    std::uint64_t v = 0;
    constexpr std::uint64_t top = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    for (char c : digits) {
        unsigned d = static_cast<unsigned>(c - '0');
        if (v > (top - d) / 10) { v = top; break; }
        v = v * 10 + d;
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

// `text` is NUL-terminated (parsertext).  Overflow gives infinity, underflow
// zero or a subnormal; the C locale object keeps the decimal point a ".".
double real_literal(const char* text) {
    static locale_t c_locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtod_l(text, nullptr, c_locale);
}

}  // namespace

int parserlex() {
    if (!buf) start();
    for (;;) {
        tokstart = pos;
        if (in_comment) {
            for (;;) {
                if (pos == len && !fill()) return 0;
                char c = buf[pos];
                if (c == '}') { ++pos; in_comment = false; break; }
                if (c == '\n') fatal("flex scanner jammed");
                ++pos;
                tokstart = pos;  // comment text is never needed again
            }
            continue;
        }
        if (pos == len && !fill()) return 0;
        int c = static_cast<unsigned char>(buf[pos++]);
        switch (c) {
        case '{': in_comment = true; continue;
        case '\n': ++lineno; continue;
        case ' ': case '\t': case '\r': continue;
        case '.':
            if (peek(0) == '.') { ++pos; return DOTDOT; }
            return '.';
        case ':':
            if (peek(0) == '=') { ++pos; return ASSIGNOP; }
            return ':';
        case '<': {
            int n = peek(0);
            if (n == '=') { ++pos; parserlval = 5; return RELOP; }
            if (n == '>') { ++pos; parserlval = 1; return RELOP; }
            parserlval = 4;
            return RELOP;
        }
        case '>':
            if (peek(0) == '=') { ++pos; parserlval = 3; return RELOP; }
            parserlval = 2;
            return RELOP;
        case '=': parserlval = 0; return RELOP;
        case '*': parserlval = 0; return MULOP;
        case '/': parserlval = 1; return MULOP;
        case '+': case '-': parserlval = c; return SIGN;
        default: break;
        }
        if (is_letter(c) || c == '_') {
            for (;;) {
                while (pos < len && is_idchar(static_cast<unsigned char>(buf[pos]))) ++pos;
                if (pos < len || !fill()) break;
            }
            if (const keyword* k = find_keyword(buf + tokstart, pos - tokstart)) {
                if (k->code == MULOP) parserlval = k->value;
                return k->code;
            }
            int idx = enter_match([](std::string_view name) { return symtab.add_id(name, global, addmode); });
            parserlval = idx;
            return ID;
        }
        if (is_digit(c)) {
            while (is_digit(peek(0))) ++pos;
            bool real = false;
            if (peek(0) == '.' && is_digit(peek(1))) {
                real = true;
                pos += 2;
                while (is_digit(peek(0))) ++pos;
            }
            int e = peek(0);
            if (e == 'e' || e == 'E') {
                int s = peek(1);
                int skip = (s == '+' || s == '-') ? 2 : 1;
                if (is_digit(peek(skip))) {
                    real = true;
                    pos += skip + 1;
                    while (is_digit(peek(0))) ++pos;
                }
            }
            int idx = enter_match([real](std::string_view text) {
                return real ? symtab.add_real(real_literal(text.data()), global)
                            : symtab.add_integer(integer_literal(text), global);
            });
            parserlval = idx;
            return NUM;
        }
        // Any other single character, read as a signed 8-bit code.
        return static_cast<signed char>(static_cast<char>(c));
    }
}

long long token_offset() { return consumed + tokstart; }

void reset_scanner() {
    parserlex_destroy();
    lineno = 1;
}

int parserlex_destroy() {
    std::free(buf);
    buf = nullptr;
    cap = len = pos = tokstart = 0;
    in_comment = false;
    consumed = 0;
    parsertext = "";
    parserleng = 0;
    return 0;
}
