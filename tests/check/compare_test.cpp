// Telling two runs apart, part by part, and the kind a shrunk program keeps.
#include <gtest/gtest.h>

#include "check/compare.h"

using namespace check;

namespace {

// Builds a run that ended by itself with the given status and wrote its output file. A test that
// wants another ending or no file changes end, code or wrote_file on the copy it gets back.
run_outcome exits(int code, std::string out, std::string err, std::string file) {
    run_outcome o;
    o.end = run_end::exited;
    o.code = code;
    o.out = std::move(out);
    o.err = std::move(err);
    o.wrote_file = true;
    o.file = std::move(file);
    return o;
}

}  // namespace

TEST(compare, first_difference_finds_the_line_and_column) {
    struct line_case {
        const char *minipas, *yours;
        int line, column;
        bool minipas_has, yours_has;
    };
    const line_case cases[] = {
        {"a\nbcd\ne\n", "a\nbXd\ne\n", 2, 2, true, true},
        {"a\nb\n", "a\n", 2, 0, true, false},         // yours ends early
        {"a\n", "a\nb\n", 2, 0, false, true},         // yours goes on
        {"a\nb", "a\nb\n", 2, 2, true, true},         // only the newline at the end
        {"abc   \n", "abc\n", 1, 4, true, true},     // trailing blanks count
        {"", "x", 1, 0, false, true},
        {"x\r\n", "x\n", 1, 2, true, true},
    };
    for (const line_case& c : cases) {
        auto d = first_difference(c.minipas, c.yours);
        // Must be an ASSERT, since the next lines dereference d.
        ASSERT_TRUE(d) << c.minipas;
        EXPECT_EQ(d->line, c.line) << c.minipas;
        EXPECT_EQ(d->column, c.column) << c.minipas;
        EXPECT_EQ(d->minipas.present, c.minipas_has) << c.minipas;
        EXPECT_EQ(d->yours.present, c.yours_has) << c.minipas;
    }
    EXPECT_FALSE(first_difference("a\nb\n", "a\nb\n"));
    EXPECT_FALSE(first_difference("", ""));
    auto d = first_difference("a\nb", "a\nb\n");
    EXPECT_FALSE(d->minipas.newline);
    EXPECT_TRUE(d->yours.newline);
}

TEST(compare, names_every_part_that_differs_in_order) {
    run_outcome m = exits(1, "listing\n", "Error:syntax error in line 3\n", "jump\n");
    EXPECT_TRUE(compare_runs(m, m, 10).empty());

    // Each part differs from m once: the status, the error line that is gone, a second line in the
    // file and the seventh letter of the listing.
    run_outcome y = exits(0, "listinG\n", "", "jump\nmore\n");
    std::vector<difference> d = compare_runs(m, y, 10);
    // Stops the test before d[0] to d[3] are read from a shorter vector.
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0].which, part::status);
    EXPECT_EQ(d[0].minipas_says, "exits 1");
    EXPECT_EQ(d[0].yours_says, "exits 0");
    EXPECT_EQ(d[1].which, part::error_line);
    // The line is given without its newline, and an empty error output has no first line, so yours
    // is absent.
    EXPECT_EQ(d[1].at.minipas.text, "Error:syntax error in line 3");
    EXPECT_FALSE(d[1].at.yours.present);
    EXPECT_EQ(d[2].which, part::assembly);
    EXPECT_EQ(d[2].at.line, 2);
    EXPECT_EQ(d[3].which, part::listing);
    EXPECT_EQ(d[3].at.column, 7);

    run_outcome none = exits(1, "listing\n", "Error:syntax error in line 3\n", "");
    // The text is empty as well, but the expected count of one means a file never written is not
    // reported a second time as differing assembly.
    none.wrote_file = false;
    d = compare_runs(m, none, 10);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].which, part::file_missing);
    EXPECT_EQ(d[0].yours_says, "writes no out.asm");
}

TEST(compare, says_how_a_run_ended) {
    run_outcome o;
    o.end = run_end::signalled;
    o.code = 11;
    // rfind with start 0 can match only at the very beginning, so 0 means the text starts so. What
    // follows the signal number is left open.
    EXPECT_EQ(describe_end(o, 10).rfind("is killed by signal 11", 0), 0u);
    o.end = run_end::timed_out;
    EXPECT_EQ(describe_end(o, 0.5), "does not finish within 0.5 s");
    // The code is still 11 from the signal case, and the expected text shows that it plays no part
    // in this ending.
    o.end = run_end::not_started;
    EXPECT_EQ(describe_end(o, 10), "cannot be run");
}

TEST(compare, the_kind_is_the_first_part_how_yours_ended_and_minipas_error) {
    run_outcome m = exits(1, "", "Error:Undeclared variable u3 in line 7\n", "jump\n");
    run_outcome y = exits(0, "", "Error:Undeclared variable u3 in line 7\n", "jump\n");
    std::optional<difference_kind> k = kind_of(m, y, 10);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->first, part::status);
    EXPECT_EQ(k->yours_end, run_end::exited);
    EXPECT_EQ(k->minipas_status, 1);
    EXPECT_EQ(k->minipas_error, "Error:Undeclared variable u3");

    // The same error on another line is the same kind.
    run_outcome m2 = exits(1, "", "Error:Undeclared variable u3 in line 2\n", "jump\n");
    run_outcome y2 = exits(0, "", "Error:Undeclared variable u3 in line 2\n", "jump\n");
    // Compares two optionals, so an empty result from kind_of would not equal k, which holds a
    // value.
    EXPECT_EQ(kind_of(m2, y2, 10), k);

    // A crash where there was an exit is not.
    run_outcome crashed = y;
    // The output and the file stay those of y, so the ending alone must set this kind apart from
    // k.
    crashed.end = run_end::signalled;
    crashed.code = 11;
    EXPECT_NE(kind_of(m, crashed, 10), k);

    // Nor another first part.
    run_outcome wrong_asm = exits(1, "", "Error:Undeclared variable u3 in line 7\n", "jumP\n");
    // Status and error line agree here, which leaves "jump" against "jumP" in the file as the
    // first difference.
    EXPECT_EQ(kind_of(m, wrong_asm, 10)->first, part::assembly);
    EXPECT_FALSE(kind_of(m, m, 10));
}

TEST(compare, error_message_drops_only_the_line_number) {
    EXPECT_EQ(error_message(exits(1, "", "Error:syntax error in line 12\n", "")), "Error:syntax error");
    EXPECT_EQ(error_message(exits(2, "", "flex scanner jammed\n", "")), "flex scanner jammed");
    // Only the newline goes; the blank before it belongs to the message.
    EXPECT_EQ(error_message(exits(1, "", "Error: cannot open input file \n", "")), "Error: cannot open input file ");
    // Without digits after it, "in line " is no line number and stays.
    EXPECT_EQ(error_message(exits(1, "", "Error:x in line \n", "")), "Error:x in line ");
    EXPECT_EQ(error_message(exits(0, "", "", "")), "");
}
