// The explanations and warnings as data: each message's kind, place, text
// and the source lines it shows, and the one formatter that makes the lines
// minipas-vm prints of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/compile.h"
#include "explain/diagnostic.h"
#include "explain/explain.h"

namespace {

// "KIND LINE:COLUMN TEXT", then " | N" for each line shown and " ^W" for
// the caret's width when there are any.
std::vector<std::string> described(const std::vector<diagnostic>& all) {
    std::vector<std::string> out;
    for (const diagnostic& d : all) {
        std::string s = std::string(kind_word(d.kind)) + " " + std::to_string(d.line) + ":" + std::to_string(d.column) +
                        " " + d.text;
        for (const shown_line& l : d.shown) s += " | " + std::to_string(l.number);
        if (!d.shown.empty()) s += " ^" + std::to_string(d.caret_width);
        out.push_back(s);
    }
    return out;
}

TEST(Diagnostic, KindWords) {
    EXPECT_EQ(kind_word(diagnostic_kind::error), "error");
    EXPECT_EQ(kind_word(diagnostic_kind::warning), "warning");
    EXPECT_EQ(kind_word(diagnostic_kind::note), "note");
    EXPECT_EQ(kind_word(diagnostic_kind::hint), "hint");
}

// Each kind formatted: a place and a kind word, the lines shown numbered in
// five columns, the caret under the column with '~' to the width (a tab
// kept a tab so the caret lines up); a hint indented, without a place.
TEST(Diagnostic, TextOfEachKind) {
    const std::string source = "a\n\tb := c\n";
    std::vector<diagnostic> all;
    all.emplace_back(diagnostic_kind::error, 2, 3, "wrong");
    show_source(all.back(), source, 2, true);
    all.emplace_back(diagnostic_kind::hint, 2, 3, "try again");
    all.emplace_back(diagnostic_kind::note, 1, 1, "see here");
    show_source(all.back(), source, 1);
    all.emplace_back(diagnostic_kind::warning, 2, 7, "careful");
    EXPECT_EQ(diagnostic_text(all, "f.pas"),
              "f.pas:2:3: error: wrong\n"
              "    1 | a\n"
              "    2 | \tb := c\n"
              "      | \t ^~\n"
              "  hint: try again\n"
              "f.pas:1:1: note: see here\n"
              "    1 | a\n"
              "      | ^\n"
              "f.pas:2:7: warning: careful\n");
    EXPECT_EQ(diagnostic_text({}, "f.pas"), "");
}

// The line before is shown only when it holds more than blanks, and there
// is none before line 1; a width under 1 still draws the caret.
TEST(Diagnostic, LineBeforeAtItsEdges) {
    const std::string source = "x\n \t\ny\n";
    diagnostic after_blanks(diagnostic_kind::error, 3, 1, "");
    show_source(after_blanks, source, 0, true);
    ASSERT_EQ(after_blanks.shown.size(), 1u);
    EXPECT_EQ(after_blanks.shown[0].number, 3);
    EXPECT_EQ(after_blanks.shown[0].text, "y");
    EXPECT_EQ(after_blanks.caret_width, 1);
    diagnostic first(diagnostic_kind::error, 1, 1, "");
    show_source(first, source, 1, true);
    ASSERT_EQ(first.shown.size(), 1u);
    EXPECT_EQ(first.shown[0].number, 1);
    diagnostic after_text(diagnostic_kind::error, 2, 2, "");
    show_source(after_text, source, 1, true);
    ASSERT_EQ(after_text.shown.size(), 2u);
    EXPECT_EQ(after_text.shown[0].text, "x");
    EXPECT_EQ(after_text.shown[1].text, " \t");
}

// A missing 'end': the error at the end of line 6 (after "    write(1)",
// column 13), its hint at the same place, and the note at the inner
// 'begin' (line 5, column 3, five bytes under the caret).
TEST(Diagnostic, ExplanationAsData) {
    const std::string source = "program p(input, output);\nvar x: integer;\nbegin\n  if x > 0 then\n  begin\n"
                               "    write(1)\n  else write(0)\nend.\n";
    compilation c = compile_memory(source);
    ASSERT_EQ(c.status, 1);
    const std::vector<diagnostic> d = explanation(c, source);
    EXPECT_EQ(described(d), (std::vector<std::string>{
                                "error 6:13 missing 'end' at the end of line 6 | 6 ^1",
                                "hint 6:13 every 'begin' needs its 'end'",
                                "note 5:3 this 'begin' has no 'end' | 5 ^5",
                            }));
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].shown[0].text, "    write(1)");
    EXPECT_EQ(d[2].shown[0].text, "  begin");
    EXPECT_EQ(explain(c, source, "t.pas"), diagnostic_text(d, "t.pas"));
    compilation ok = compile_memory("program p(input, output);\nbegin\nend.\n");
    EXPECT_TRUE(explanation(ok, "program p(input, output);\nbegin\nend.\n").empty());
}

// Two warnings found by different scans, the later line's first (the
// literal's on line 7, by the first scan; the indentation's on line 6, by
// the last): given by place, with nothing shown under them.  On one line
// the column orders them.
TEST(Diagnostic, WarningsAsDataByPlace) {
    const std::string source = "program p(input, output);\nvar k: integer;\nbegin\n  while k < 3 do\n"
                               "    write(k);\n    k := 1;\n    k := 4294967297\nend.\n";
    ASSERT_EQ(compile_memory(source).status, 0);
    const std::vector<diagnostic> w = warning_messages(source);
    EXPECT_EQ(described(w), (std::vector<std::string>{
                                "warning 6:5 this line is indented as if it were part of the 'while' at line 4, but "
                                "only the one statement after 'do' is; put the statements between 'begin' and 'end'",
                                "warning 7:10 4294967297 is outside 32 bits: it is taken as 1",
                            }));
    const std::string one_line = "program p(input, output);\nvar k: integer;\nbegin\n  while k < 3 do\n"
                                 "    write(k);\n    k := 4294967297\nend.\n";
    EXPECT_EQ(described(warning_messages(one_line)),
              (std::vector<std::string>{
                  "warning 6:5 this line is indented as if it were part of the 'while' at line 4, but "
                  "only the one statement after 'do' is; put the statements between 'begin' and 'end'",
                  "warning 6:10 4294967297 is outside 32 bits: it is taken as 1",
              }));
    EXPECT_EQ(warnings(source, "t.pas"), diagnostic_text(w, "t.pas"));
}

// 'write' and 'read' alone, each an error at its name with its line shown.
TEST(Diagnostic, BareReadWriteAsData) {
    const std::string source = "program p(input, output);\nvar x: integer;\nbegin\n  write;\n  if x > 0 then read\nend.\n";
    EXPECT_EQ(described(bare_read_write_calls(source)),
              (std::vector<std::string>{
                  "error 4:3 write needs the values to write in parentheses: write(x) | 4 ^5",
                  "error 5:17 read needs the variables to read in parentheses: read(x) | 5 ^4",
              }));
    EXPECT_TRUE(bare_read_write_calls("program p(input, output);\nbegin\n  write(1)\nend.\n").empty());
}

}  // namespace
