/*
 * Turns a token list into text with replaceable byte ranges, and keeps those ranges valid through
 * edits. join_tokens records token offsets, to_program_text maps token ranges onto them, and
 * replace_text then changes text and spans together.
 */
#include "check/editable_text.h"

#include <algorithm>

namespace check {

joined_tokens join_tokens(const std::vector<std::string>& tokens) {
    joined_tokens j;
    for (const std::string& t : tokens) {
        // No blank goes next to a newline: "a", "\n", "b" become "a\nb\n", with b at offset 2.
        if (t != "\n" && !j.text.empty() && j.text.back() != '\n') j.text += ' ';
        j.begin.push_back(j.text.size());
        j.text += t;
        j.end.push_back(j.text.size());
    }
    j.text += '\n';
    return j;
}

program_text to_program_text(const joined_tokens& joined, const program_structure& shape) {
    program_text p{joined.text, {}};
    for (const program_structure::part& part : shape.parts) {
        // Part ranges are half-open in tokens; skipping empty ones also keeps last - 1 from
        // wrapping at zero.
        if (part.first >= part.last) continue;
        std::size_t begin = joined.begin[part.first];
        // In "x := 1", removing the middle token takes bytes 1 to 4 and leaves "x 1".
        if (part.replacement.empty() && part.first > 0) begin = joined.end[part.first - 1];
        p.spans.push_back({begin, joined.end[part.last - 1], part.replacement, static_cast<unsigned>(p.spans.size())});
    }
    return p;
}

void replace_text(program_text& program, std::size_t begin, std::size_t end, std::string_view replacement) {
    program.text.replace(begin, end - begin, replacement);
    const std::ptrdiff_t delta = static_cast<std::ptrdiff_t>(replacement.size()) - static_cast<std::ptrdiff_t>(end - begin);
    auto move = [delta](std::size_t at) { return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(at) + delta); };
    std::vector<edit_span> kept;
    // Spans still hold offsets from before the edit. Replacing [4, 8) by one byte gives delta -3:
    // [2, 10) becomes [2, 7), [8, 9) becomes [5, 6), and [6, 12) is dropped.
    for (edit_span s : program.spans) {
        if (s.end <= begin) {
            // wholly before
        } else if (s.begin >= end) {
            s.begin = move(s.begin);
            s.end = move(s.end);
        } else if (s.begin <= begin && s.end >= end) {
            s.end = move(s.end);
        } else {
            continue;  // inside the edited range, or crossing one of its ends
        }
        // A span covering exactly the removed text has shrunk to nothing and goes too.
        if (s.begin < s.end) kept.push_back(std::move(s));
    }
    program.spans = std::move(kept);
}

int line_of(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    // A newline at the offset itself is not counted, so it belongs to the line it ends.
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

int count_lines(std::string_view text) {
    int n = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    return n + (!text.empty() && text.back() != '\n');
}

}  // namespace check
