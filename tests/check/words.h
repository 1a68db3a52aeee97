// Finding whole words and numbers in program texts and reports, for the
// checker's tests.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace check_test {

inline bool word_byte(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Where `word` stands on its own in `text` (not inside a longer name), from `from`.
inline std::size_t find_word(std::string_view text, std::string_view word, std::size_t from = 0) {
    for (std::size_t at = text.find(word, from); at != std::string_view::npos; at = text.find(word, at + 1)) {
        bool starts = at == 0 || !word_byte(text[at - 1]);
        bool ends = at + word.size() == text.size() || !word_byte(text[at + word.size()]);
        if (starts && ends) return at;
    }
    return std::string_view::npos;
}

inline int count_words(std::string_view text, std::string_view word) {
    int n = 0;
    for (std::size_t at = find_word(text, word); at != std::string_view::npos; at = find_word(text, word, at + 1)) ++n;
    return n;
}

// The whole number right after the first `marker` in `text`, or -1.
inline int number_after(std::string_view text, std::string_view marker) {
    std::size_t at = text.find(marker);
    if (at == std::string_view::npos) return -1;
    at += marker.size();
    if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) return -1;
    int n = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) n = n * 10 + (text[at] - '0');
    return n;
}

}  // namespace check_test
