// The source text as the explanations read it again after a compile: its
// lines, and its tokens with their places.  Tokens are read by the same rules
// as the scanner (lexer/lexer.h) but nothing is entered anywhere, so this
// can run on any text after the compile has finished.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

struct source_token {
    int code = 0;  // the scanner's token code (parser/tokens.h); 0 at the end
    int line = 0;
    int column = 0;  // from 1, in bytes
    std::string_view text;
    int value = 0;  // parserlval for RELOP and MULOP
    bool at_line_start = false;  // nothing but blanks before it on its line
};

// Line `n` (from 1) without its end of line; empty past the end.
std::string_view source_line(std::string_view source, int n);

// The tokens one at a time, for a pass that needs only the last few: after
// the last, an end token (code 0), again on every later call.
class token_reader {
public:
    explicit token_reader(std::string_view source) : s_(source) {}
    // From byte `from`, the first of a token (its line and column are not
    // known here: they read as if it began line 1).
    token_reader(std::string_view source, std::size_t from) : s_(source), i_(from), line_start_(from) {}
    source_token next();

private:
    std::string_view s_;
    std::size_t i_ = 0, line_start_ = 0;
    int line_ = 1;
    bool fresh_line_ = true;
    bool done_ = false;  // stopped at a comment that does not close on its line
};

// Every token up to the end of the text, or up to a comment that does not
// close on its line, then one end token; for the passes that look back and
// ahead.  A token is kept in 8 bytes, where it starts and whether it starts
// its line (a source_token takes 40): the rest is read again from the text
// when it is asked for, its line from a table of line starts.  So a program
// of millions of tokens costs a small part of what its compile does.
class token_list {
public:
    explicit token_list(std::string_view source);
    std::size_t size() const { return tokens_.size(); }
    source_token operator[](std::size_t k) const;
    source_token back() const { return (*this)[tokens_.size() - 1]; }

private:
    static constexpr std::uint64_t line_start_bit = std::uint64_t{1} << 63;
    std::string_view s_;
    std::vector<std::uint64_t> tokens_;  // where each starts, with line_start_bit
    std::vector<std::uint64_t> line_starts_;  // of line n at n - 1
};

// The pieces one after another.
std::string join(std::initializer_list<std::string_view> pieces);
