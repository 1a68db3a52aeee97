/*
 * Finds lines and tokens in source text. token_reader scans forward one token at a time and gives
 * code 0 at the end; token_list runs it twice, first to count and then to record, and keeps one
 * number for a token. Indexing reads the token again from its offset and finds its line and column
 * from the recorded line starts. Token text is a view into the source, which must outlive it.
 */
#include "explain/source_text.h"

#include <algorithm>

#include "errors/errors.h"

#include "parser/tokens.h"
#include "lexer/keywords.h"

// Past the last line the result is empty, the same as for an empty line; one '\r' before the
// line's end is dropped.
std::string_view source_line(std::string_view source, int n) {
    std::size_t start = 0;
    for (int i = 1; i < n; ++i) {
        std::size_t nl = source.find('\n', start);
        if (nl == std::string_view::npos) return {};
        start = nl + 1;
    }
    std::size_t end = source.find('\n', start);
    std::string_view line = source.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_idchar(char c) { return is_letter(c) || is_digit(c) || c == '_'; }


// Keywords are spelt in any mix of cases.
const keyword* find_keyword(std::string_view word) {
    for (const keyword& k : keywords) {
        if (k.text.size() != word.size()) continue;
        bool same = true;
        // Setting bit 0x20 turns 'B' into 'b' and leaves digits and lower-case letters alone, so
        // the table's words must be in lower case.
        for (std::size_t i = 0; i < word.size() && same; ++i) same = (word[i] | 0x20) == k.text[i];
        if (same) return &k;
    }
    return nullptr;
}

}  // namespace

source_token token_reader::next() {
    const std::string_view s = s_;
    auto peek = [&](std::size_t k) { return i_ + k < s.size() ? s[i_ + k] : '\0'; };
    while (!done_ && i_ < s.size()) {
        char c = s[i_];
        if (c == '\n') { ++line_; line_start_ = ++i_; fresh_line_ = true; continue; }
        if (c == ' ' || c == '\t' || c == '\r') { ++i_; continue; }
        if (c == '{') {
            std::size_t close = s.find_first_of("}\n", i_);
            if (close == std::string_view::npos) { i_ = s.size(); break; }
            // i_ stays on the '{', so the end token is placed there, and done_ makes later calls
            // return the end again.
            if (s[close] == '\n') { done_ = true; break; }  // the scanner stops here
            i_ = close + 1;
            continue;
        }
        source_token t;
        t.line = line_;
        t.column = static_cast<int>(i_ - line_start_) + 1;
        // The flag outlasts blanks and comments: in '{ c } x' at the start of a line, x still
        // counts as its first token.
        t.at_line_start = fresh_line_;
        fresh_line_ = false;
        std::size_t start = i_++;
        switch (c) {
        case '.': t.code = peek(0) == '.' ? (++i_, int{DOTDOT}) : int{'.'}; break;
        case ':': t.code = peek(0) == '=' ? (++i_, int{ASSIGNOP}) : int{':'}; break;
        case '<':
            t.code = RELOP;
            t.value = peek(0) == '=' ? (++i_, 5) : peek(0) == '>' ? (++i_, 1) : 4;
            break;
        case '>': t.code = RELOP; t.value = peek(0) == '=' ? (++i_, 3) : 2; break;
        case '=': t.code = RELOP; t.value = 0; break;
        case '*': t.code = MULOP; t.value = 0; break;
        case '/': t.code = MULOP; t.value = 1; break;
        case '+': case '-': t.code = SIGN; t.value = c; break;
        default:
            if (is_letter(c) || c == '_') {
                while (i_ < s.size() && is_idchar(s[i_])) ++i_;
                const keyword* k = find_keyword(s.substr(start, i_ - start));
                t.code = k ? k->code : ID;
                t.value = k ? k->value : 0;
            } else if (is_digit(c)) {
                while (is_digit(peek(0))) ++i_;
                // A digit must follow the '.', so '1..10' reads as 1, '..' and 10.
                if (peek(0) == '.' && is_digit(peek(1))) {
                    i_ += 2;
                    while (is_digit(peek(0))) ++i_;
                }
                if (peek(0) == 'e' || peek(0) == 'E') {
                    std::size_t skip = (peek(1) == '+' || peek(1) == '-') ? 2 : 1;
                    // An 'e' belongs to the number only with a digit after it or after its sign:
                    // '3e+5' is one token, '3e' is 3 and the name e.
                    if (is_digit(peek(skip))) {
                        i_ += skip + 1;
                        while (is_digit(peek(0))) ++i_;
                    }
                }
                t.code = NUM;
            } else {
                t.code = static_cast<signed char>(c);
            }
        }
        t.text = s.substr(start, i_ - start);
        return t;
    }
    done_ = true;
    source_token end;
    end.text = s.substr(std::min(i_, s.size()), 0);
    end.line = line_;
    end.column = static_cast<int>(i_ - line_start_) + 1;
    return end;
}

token_list::token_list(std::string_view source) : s_(source) {
    // Counted first, so the list is taken once at its size: growing it would
    // hold the old and the new list at once.
    std::size_t count = 0;
    token_reader counter(source);
    while (counter.next().code != 0) ++count;
    tokens_.reserve(count + 1);
    line_starts_.push_back(0);
    for (std::size_t i = source.find('\n'); i != std::string_view::npos; i = source.find('\n', i + 1))
        line_starts_.push_back(i + 1);
    token_reader reader(source);
    for (;;) {
        source_token t = reader.next();
        // An end token's empty text sits where the reading stopped.
        std::uint64_t begin = static_cast<std::uint64_t>(t.text.data() - source.data());
        tokens_.push_back(begin | (t.at_line_start ? line_start_bit : 0));
        if (t.code == 0) break;
    }
}

source_token token_list::operator[](std::size_t k) const {
    if (k >= tokens_.size()) check_failed("a token index inside the list");
    const std::uint64_t begin = tokens_[k] & ~line_start_bit;
    source_token t;
    // The reader gets only an offset; the line, column and line-start flag are then replaced from
    // the list's own records.
    if (k + 1 < tokens_.size()) t = token_reader(s_, static_cast<std::size_t>(begin)).next();
    else t.text = s_.substr(static_cast<std::size_t>(begin), 0);  // the end token
    t.at_line_start = (tokens_[k] & line_start_bit) != 0;
    auto after = std::upper_bound(line_starts_.begin(), line_starts_.end(), begin);
    t.line = static_cast<int>(after - line_starts_.begin());
    t.column = static_cast<int>(begin - *(after - 1)) + 1;
    return t;
}

// The pieces are views, read before the call returns, so strings made in the argument list, such
// as std::to_string results, live long enough.
std::string join(std::initializer_list<std::string_view> pieces) {
    std::string out;
    for (std::string_view p : pieces) out.append(p);
    return out;
}
