// Inputs a compiler meets by accident: huge tokens, deep nesting, every byte
// value in every place, other line endings.  Each ends in its specified result.
#include <gtest/gtest.h>

#include <string>

#include "compiler/compile.h"

namespace {

const std::string header = "program p(input, output);\nvar x: integer;\n";

std::string with_crlf(const std::string& s) {
    std::string r;
    for (char c : s) {
        if (c == '\n') r += '\r';
        r += c;
    }
    return r;
}

bool blank(int b) { return b == ' ' || b == '\t' || b == '\r' || b == '\n'; }
bool ends_input(int b) { return b == 0 || b >= 0x80; }

}  // namespace

TEST(hostile, fifty_megabyte_identifier_is_one_name) {
    std::string name(50u << 20, 'q');
    name[0] = 'Q';
    compilation c = compile_memory("program p(input, output);\nvar " + name + ": integer;\nbegin\nend.\n");
    ASSERT_EQ(c.status, 0) << c.report;
    EXPECT_NE(c.listing.find("; 3 Global variable " + name + " integer offset=0\n"), std::string::npos);
}

TEST(hostile, a_million_nested_parentheses_or_blocks_exhaust_the_parse_stack) {
    const int n = 1000000;
    std::string parens = header + "begin\nx := " + std::string(n, '(') + "1" + std::string(n, ')') + "\nend.\n";
    compilation c = compile_memory(parens);
    EXPECT_EQ(c.report, "Error:memory exhausted in line 4");
    std::string blocks = header + "begin\n";
    for (int i = 0; i < n; ++i) blocks += "begin ";
    for (int i = 0; i < n; ++i) blocks += "end ";
    compilation b = compile_memory(blocks + "\nend.\n");
    EXPECT_EQ(b.report, "Error:memory exhausted in line 4");
}

// Every byte value at the start, in the middle and at the end of a program,
// and inside a comment.
TEST(hostile, every_byte_value_in_every_place) {
    const std::string body_open = "begin\nx := 1;";
    const std::string body_close = "\nx := 2\nend.\n";
    for (int b = 0; b < 256; ++b) {
        std::string byte(1, static_cast<char>(b));
        SCOPED_TRACE("byte " + std::to_string(b));

        // At the start: blanks are skipped, "{" opens a comment that meets
        // the header's newline, anything else spoils the header.
        compilation start = compile_memory(byte + header + body_open + body_close);
        EXPECT_EQ(start.status, blank(b) ? 0 : b == '{' ? 2 : 1) << start.report;

        // Between two statements: only blanks are harmless.
        compilation middle = compile_memory(header + body_open + byte + body_close);
        EXPECT_EQ(middle.status, blank(b) ? 0 : b == '{' ? 2 : 1) << middle.report;

        // After the final full stop: blanks, a comment to the end, NUL and
        // high bytes end the input; any other token is one too many.
        compilation end = compile_memory(header + body_open + body_close + byte);
        EXPECT_EQ(end.status, blank(b) || ends_input(b) || b == '{' ? 0 : 1) << end.report;

        // In a comment: everything but "}" and a newline is comment text.
        compilation comment = compile_memory(header + body_open + "{ a" + byte + " }" + body_close);
        EXPECT_EQ(comment.status, b == '\n' ? 2 : b == '}' ? 1 : 0) << comment.report;
        if (comment.status == 2) {
            EXPECT_EQ(comment.report, "flex scanner jammed");
        }
    }
}

TEST(hostile, crlf_lines_count_once_and_lone_cr_does_not_end_a_line) {
    const std::string good = header + "begin\nx := 1\nend.\n";
    compilation lf = compile_memory(good);
    compilation crlf = compile_memory(with_crlf(good));
    ASSERT_EQ(crlf.status, 0) << crlf.report;
    EXPECT_EQ(crlf.assembly, lf.assembly);
    EXPECT_EQ(crlf.listing, lf.listing);

    const std::string bad = header + "begin\nx := 1;\ny := 2\nend.\n";
    EXPECT_EQ(compile_memory(with_crlf(bad)).report, "Error:Undeclared variable y in line 5");
    std::string cr_only = bad;
    for (char& c : cr_only)
        if (c == '\n') c = '\r';
    EXPECT_EQ(compile_memory(cr_only).report, "Error:Undeclared variable y in line 1");
}
