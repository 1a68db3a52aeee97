// What a worker hands back reads back the same.
#include <gtest/gtest.h>

#include "check/record.h"

using namespace check;

// Writes numbers, texts and a whole run outcome into one string of bytes, then reads them back in
// the order they were added. Input that is cut short or malformed must leave the reader not ok.
TEST(record, numbers_texts_and_outcomes_read_back) {
    run_outcome o;
    o.end = run_end::timed_out;
    o.code = -3;
    // The length 19 is needed: without it the string would stop at the nul, after 8 bytes.
    o.out = std::string("listing\n\0with a nul", 19);
    o.err = "";
    o.wrote_file = true;
    o.file = "12\n34";
    o.seconds = 1.25;
    record_writer w;
    w.add(-42);
    w.add(std::string_view("text\nwith lines"));
    w.add(o);
    w.add(7);

    record_reader r(w.bytes());
    EXPECT_EQ(r.number(), -42);
    EXPECT_EQ(r.text(), "text\nwith lines");
    run_outcome back = r.outcome();
    EXPECT_EQ(back.end, o.end);
    EXPECT_EQ(back.code, o.code);
    EXPECT_EQ(back.out, o.out);
    EXPECT_EQ(back.err, o.err);
    EXPECT_EQ(back.wrote_file, o.wrote_file);
    EXPECT_EQ(back.file, o.file);
    EXPECT_DOUBLE_EQ(back.seconds, o.seconds);
    EXPECT_EQ(r.number(), 7);
    EXPECT_TRUE(r.ok());
}

TEST(record, a_cut_or_empty_record_reads_as_not_ok) {
    record_writer w;
    w.add(std::string_view("hello"));
    // Nothing at all, a cut record, a non-number, and 99 followed by only five bytes.
    for (std::string bytes : {std::string(), w.bytes().substr(0, 4), std::string("x\n"), std::string("99\nshort")}) {
        record_reader r(bytes);
        r.text();
        EXPECT_FALSE(r.ok()) << bytes;
    }
}
