// The rule every compile is held to: which endings it allows, at both edges
// of the line an error may name.
#include <gtest/gtest.h>

#include <string>

#include "compiler/endings.h"

namespace {

// Fills a compilation by hand, so a test can pair a status with any report without running the
// compiler on the source. The report is taken by value and moved in; status and report are the two
// things the rows vary.
compilation ended(int status, std::string report) {
    compilation c;
    c.status = status;
    c.report = std::move(report);
    return c;
}

// Two newlines: the error may name line 1, 2 or 3.
const std::string source = "program p;\nbegin\nend";

}  // namespace

// An empty string from unexpected_ending means the ending is allowed. Anything else is a
// complaint, and EXPECT_NE leaves its wording open.
TEST(endings, StatusZeroWithoutAReport) {
    EXPECT_EQ(unexpected_ending(ended(0, ""), source), "");
    EXPECT_NE(unexpected_ending(ended(0, "Error:syntax error in line 1"), source), "");
}

TEST(endings, AnErrorLineNamesALineOfTheSourceOrTheOneAfterItsLastNewline) {
    EXPECT_EQ(unexpected_ending(ended(1, "Error:syntax error in line 1"), source), "");
    EXPECT_EQ(unexpected_ending(ended(1, "Error:Undeclared variable x in line 3"), source), "");
    EXPECT_NE(unexpected_ending(ended(1, "Error:syntax error in line 0"), source), "");
    EXPECT_NE(unexpected_ending(ended(1, "Error:syntax error in line 4"), source), "");
    EXPECT_EQ(unexpected_ending(ended(1, "Error:syntax error in line 1"), ""), "");
    EXPECT_NE(unexpected_ending(ended(1, "Error:syntax error in line 2"), ""), "");
}

TEST(endings, AnErrorLineHasItsPartsInPlace) {
    EXPECT_NE(unexpected_ending(ended(1, ""), source), "");
    EXPECT_NE(unexpected_ending(ended(1, "cannot write output"), source), "");
    EXPECT_NE(unexpected_ending(ended(1, "Error: in line 1"), source), "") << "a message before the line";
    EXPECT_EQ(unexpected_ending(ended(1, "Error:x in line 1"), source), "");
    EXPECT_NE(unexpected_ending(ended(1, "Error:syntax error in line "), source), "");
    EXPECT_NE(unexpected_ending(ended(1, "Error:syntax error in line 1x"), source), "");
    // Twenty digits are more than a 64-bit integer holds, so the number must be refused, not
    // wrapped into range.
    EXPECT_NE(unexpected_ending(ended(1, "Error:syntax error in line 99999999999999999999"), source), "");
}

TEST(endings, StatusTwoIsTheScannersMessageAndNoOtherStatusIsAnEnding) {
    EXPECT_EQ(unexpected_ending(ended(2, "flex scanner jammed"), source), "");
    // The same report is allowed with status 1: status and report are judged as a pair.
    EXPECT_NE(unexpected_ending(ended(2, "Error:syntax error in line 1"), source), "");
    EXPECT_NE(unexpected_ending(ended(3, ""), source), "");
    EXPECT_NE(unexpected_ending(ended(-1, ""), source), "");
}
