// The program text and its spans: joined as the generator joins tokens, and
// kept in place through edits.
#include <gtest/gtest.h>

#include "check/random_program.h"
#include "check/editable_text.h"

using namespace check;

TEST(program_text, joins_tokens_as_the_generator_does_and_knows_where_each_is) {
    // The seed is streamed into each assertion, so a failure names the program to generate again.
    for (unsigned seed = 0; seed < 200; ++seed) {
        program_generator g(seed);
        std::vector<std::string> tokens = g.generate();
        joined_tokens j = join_tokens(tokens);
        ASSERT_EQ(j.text, program_generator::join(tokens)) << seed;
        // begin[t] and end[t] are half-open byte offsets into the joined text, so their difference
        // is the token's length.
        for (std::size_t t = 0; t < tokens.size(); ++t)
            ASSERT_EQ(j.text.substr(j.begin[t], j.end[t] - j.begin[t]), tokens[t]) << seed << " token " << t;
    }
}

TEST(program_text, a_removable_part_takes_the_blanks_before_it) {
    // "begin x := 1 ; y := 2 end": the second statement goes with its ";".
    std::vector<std::string> tokens = {"begin", "x", ":=", "1", ";", "y", ":=", "2", "end"};
    program_structure shape;
    // Parts count tokens, end excluded: {4, 8} covers "; y := 2". The third field is the text to
    // put in the part's place.
    shape.parts = {{4, 8, ""}, {5, 8, "begin end"}, {1, 4, ""}};
    program_text p = to_program_text(join_tokens(tokens), shape);
    ASSERT_EQ(p.text, "begin x := 1 ; y := 2 end\n");
    ASSERT_EQ(p.spans.size(), 3u);
    // Tokens 4 to 7 become bytes [12,21), starting at the blank after "1", so cutting them leaves
    // "begin x := 1 end" with single blanks.
    EXPECT_EQ(p.text.substr(p.spans[0].begin, p.spans[0].end - p.spans[0].begin), " ; y := 2");
    // This part has a replacement, so its span starts at "y" itself, byte 15; the blank stays to
    // separate "begin end" from the ";".
    EXPECT_EQ(p.text.substr(p.spans[1].begin, p.spans[1].end - p.spans[1].begin), "y := 2");
    EXPECT_EQ(p.text.substr(p.spans[2].begin, p.spans[2].end - p.spans[2].begin), " x := 1");
}

TEST(program_text, edits_move_stretch_or_drop_the_spans) {
    // Spans over "0123456789": [0,2) before, [6,8) after, [2,7) around,
    // [3,4) inside, [4,6) crossing the end of the edit [3,5).
    struct span_case {
        std::size_t begin, end;
        bool kept;
        std::size_t new_begin, new_end;
    };
    const span_case cases[] = {
        {0, 2, true, 0, 2}, {6, 8, true, 7, 9}, {2, 7, true, 2, 8}, {3, 4, false, 0, 0}, {4, 6, false, 0, 0},
        {5, 6, true, 6, 7},  // starts where the edit ends
        {1, 3, true, 1, 3},  // ends where the edit starts
    };
    program_text p{"0123456789", {}};
    // The id is the index in cases, which still identifies a span once others have been dropped.
    for (unsigned id = 0; id < std::size(cases); ++id) p.spans.push_back({cases[id].begin, cases[id].end, "", id});
    // Text after the edit moves by 3 - 2 = 1, so [6,8) becomes [7,9), while [2,7) keeps its begin
    // and stretches to [2,8).
    replace_text(p, 3, 5, "abc");  // two bytes become three
    EXPECT_EQ(p.text, "012abc56789");
    for (unsigned id = 0; id < std::size(cases); ++id) {
        auto it = std::find_if(p.spans.begin(), p.spans.end(), [id](const edit_span& s) { return s.id == id; });
        ASSERT_EQ(it != p.spans.end(), cases[id].kept) << id;
        // A dropped span leaves it at end(), which must not be dereferenced below.
        if (!cases[id].kept) continue;
        EXPECT_EQ(it->begin, cases[id].new_begin) << id;
        EXPECT_EQ(it->end, cases[id].new_end) << id;
    }
}

TEST(program_text, a_span_replaced_by_nothing_goes) {
    program_text p{"abcdef", {{1, 3, "", 0}, {0, 6, "", 1}}};
    // The span [1,3) is exactly the edited range and goes; the one around it shrinks from 6 to 4.
    replace_text(p, 1, 3, "");
    EXPECT_EQ(p.text, "adef");
    ASSERT_EQ(p.spans.size(), 1u);
    EXPECT_EQ(p.spans[0].id, 1u);
    EXPECT_EQ(p.spans[0].end, 4u);
}

TEST(program_text, counts_lines_as_an_editor_does) {
    EXPECT_EQ(count_lines(""), 0);
    EXPECT_EQ(count_lines("a"), 1);
    // A final newline ends its line and does not open another.
    EXPECT_EQ(count_lines("a\n"), 1);
    EXPECT_EQ(count_lines("a\nb"), 2);
    EXPECT_EQ(count_lines("\n\n"), 2);
    EXPECT_EQ(line_of("a\nb\nc", 0), 1);
    EXPECT_EQ(line_of("a\nb\nc", 2), 2);
    EXPECT_EQ(line_of("a\nb\nc", 4), 3);
}
