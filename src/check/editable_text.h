// A program as text, with the byte ranges a shrinker may replace: the parts
// the generator recorded, kept in place as the text is edited.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "check/random_program.h"

namespace check {

// text[begin, end) may become `replacement` (empty: removed).  `id` tells a
// span apart as edits move it.
struct edit_span {
    std::size_t begin, end;
    std::string replacement;
    unsigned id = 0;
};

struct program_text {
    std::string text;
    std::vector<edit_span> spans;
};

// Tokens joined as program_generator::join joins them, with where each token
// starts and ends in the text.
struct joined_tokens {
    std::string text;
    std::vector<std::size_t> begin, end;
};
joined_tokens join_tokens(const std::vector<std::string>& tokens);

// The joined program with the structure's parts as spans.  A removable part
// takes the blanks before it along, so no blank is left dangling.
program_text to_program_text(const joined_tokens& joined, const program_structure& shape);

// Replaces text[begin, end) by `replacement`.  Spans after it move, spans
// around it stretch, spans inside it or partly over it are dropped.
void replace_text(program_text& program, std::size_t begin, std::size_t end, std::string_view replacement);

// The line (from 1) that the byte at `offset` is on.
int line_of(std::string_view text, std::size_t offset);

// Lines of a text as an editor counts them: a last line without its newline
// counts, an empty text has none.
int count_lines(std::string_view text);

}  // namespace check
