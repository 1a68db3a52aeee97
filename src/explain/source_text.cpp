#include "explain/source_text.h"

#include <cstdio>

#include "parser/tokens.h"
#include "lexer/keywords.h"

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
        for (std::size_t i = 0; i < word.size() && same; ++i) same = (word[i] | 0x20) == k.text[i];
        if (same) return &k;
    }
    return nullptr;
}

}  // namespace

std::vector<source_token> source_tokens(std::string_view s) {
    std::vector<source_token> out;
    std::size_t i = 0, line_start = 0;
    int line = 1;
    bool fresh_line = true;
    auto peek = [&](std::size_t k) { return i + k < s.size() ? s[i + k] : '\0'; };
    while (i < s.size()) {
        char c = s[i];
        if (c == '\n') { ++line; line_start = ++i; fresh_line = true; continue; }
        if (c == ' ' || c == '\t' || c == '\r') { ++i; continue; }
        if (c == '{') {
            std::size_t close = s.find_first_of("}\n", i);
            if (close == std::string_view::npos) { i = s.size(); break; }
            if (s[close] == '\n') break;  // the scanner stops here
            i = close + 1;
            continue;
        }
        source_token t;
        t.line = line;
        t.column = static_cast<int>(i - line_start) + 1;
        t.at_line_start = fresh_line;
        fresh_line = false;
        std::size_t start = i++;
        switch (c) {
        case '.': t.code = peek(0) == '.' ? (++i, int{DOTDOT}) : int{'.'}; break;
        case ':': t.code = peek(0) == '=' ? (++i, int{ASSIGNOP}) : int{':'}; break;
        case '<':
            t.code = RELOP;
            t.value = peek(0) == '=' ? (++i, 5) : peek(0) == '>' ? (++i, 1) : 4;
            break;
        case '>': t.code = RELOP; t.value = peek(0) == '=' ? (++i, 3) : 2; break;
        case '=': t.code = RELOP; t.value = 0; break;
        case '*': t.code = MULOP; t.value = 0; break;
        case '/': t.code = MULOP; t.value = 1; break;
        case '+': case '-': t.code = SIGN; t.value = c; break;
        default:
            if (is_letter(c) || c == '_') {
                while (i < s.size() && is_idchar(s[i])) ++i;
                const keyword* k = find_keyword(s.substr(start, i - start));
                t.code = k ? k->code : ID;
                t.value = k ? k->value : 0;
            } else if (is_digit(c)) {
                while (is_digit(peek(0))) ++i;
                if (peek(0) == '.' && is_digit(peek(1))) {
                    i += 2;
                    while (is_digit(peek(0))) ++i;
                }
                if (peek(0) == 'e' || peek(0) == 'E') {
                    std::size_t skip = (peek(1) == '+' || peek(1) == '-') ? 2 : 1;
                    if (is_digit(peek(skip))) {
                        i += skip + 1;
                        while (is_digit(peek(0))) ++i;
                    }
                }
                t.code = NUM;
            } else {
                t.code = static_cast<signed char>(c);
            }
        }
        t.text = s.substr(start, i - start);
        out.push_back(t);
    }
    source_token end;
    end.line = line;
    end.column = static_cast<int>(i - line_start) + 1;
    out.push_back(end);
    return out;
}

std::string show_line(std::string_view source, int line) {
    char number[16];
    std::snprintf(number, sizeof number, "%5d | ", line);
    return number + std::string(source_line(source, line)) + "\n";
}

std::string show_caret(std::string_view source, int line, int column, int width) {
    std::string_view text = source_line(source, line);
    std::string out = "      | ";
    // Tabs stay tabs, so the caret lines up under them as the line shows.
    for (int i = 0; i + 1 < column; ++i)
        out += static_cast<std::size_t>(i) < text.size() && text[static_cast<std::size_t>(i)] == '\t' ? '\t' : ' ';
    out += '^';
    for (int i = 1; i < width; ++i) out += '~';
    return out + "\n";
}

std::string join(std::initializer_list<std::string_view> pieces) {
    std::string out;
    for (std::string_view p : pieces) out.append(p);
    return out;
}
