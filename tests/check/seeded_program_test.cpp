// The three modes of generated programs, as minipas reads them.
#include <gtest/gtest.h>

#include <algorithm>

#include "check/seeded_program.h"
#include "compiler/compile.h"
#include "words.h"

using namespace check;

namespace {
// Each seed stands for one program per mode, so this sets both the running time and the thresholds
// on fault kinds, which are fractions of it.
constexpr unsigned seeds = 300;
}

TEST(generated_program, a_seed_gives_one_program_and_its_name) {
    for (generation_mode m : {generation_mode::valid, generation_mode::fault, generation_mode::mutate}) {
        generated_program a = generate_program(m, 42), b = generate_program(m, 42);
        EXPECT_EQ(a.program.text, b.program.text);
        EXPECT_EQ(a.change, b.change);
        EXPECT_EQ(a.name, std::string(mode_name(m)) + "-42");
    }
    // Without this, a generator that ignored its seed would pass the equality checks above.
    EXPECT_NE(generate_program(generation_mode::valid, 1).program.text,
              generate_program(generation_mode::valid, 2).program.text);
}

TEST(generated_program, mode_names_read_back) {
    for (generation_mode m : {generation_mode::valid, generation_mode::fault, generation_mode::mutate})
        EXPECT_EQ(mode_from_name(mode_name(m)), m);
    // Names must match in case, and an empty one gives no mode.
    EXPECT_FALSE(mode_from_name("Valid"));
    EXPECT_FALSE(mode_from_name(""));
}

TEST(generated_program, valid_programs_compile) {
    for (unsigned seed = 0; seed < seeds; ++seed) {
        generated_program g = generate_program(generation_mode::valid, seed);
        EXPECT_EQ(compile_memory(g.program.text).status, 0) << g.program.text;
        EXPECT_TRUE(g.change.empty());
    }
}

// Every fault is one a compiler must report: minipas stops with one error.
TEST(generated_program, every_injected_fault_is_a_compile_error) {
    int undeclared = 0, arguments = 0, array = 0, missing = 0;
    for (unsigned seed = 0; seed < seeds; ++seed) {
        generated_program g = generate_program(generation_mode::fault, seed);
        compilation c = compile_memory(g.program.text);
        // An assert, so the first program with another status ends the test and prints its change
        // and text.
        ASSERT_EQ(c.status, 1) << g.change << "\n" << g.program.text;
        undeclared += g.change.starts_with("undeclared name u");
        arguments += g.change.starts_with("one argument too many");
        array += g.change.starts_with("whole array ");
        missing += g.change.starts_with("missing ");
        if (g.change.starts_with("undeclared name ")) {
            // The prefix "undeclared name " is 16 bytes long, so the name runs from byte 16 to the
            // next blank.
            std::string name = g.change.substr(16, g.change.find(' ', 16) - 16);
            EXPECT_NE(c.report.find("Undeclared variable " + name), std::string::npos) << c.report;
        }
    }
    // Each kind comes up often in a few hundred programs.
    EXPECT_GT(undeclared, seeds / 10);
    EXPECT_GT(arguments, seeds / 10);
    // With 300 seeds this kind must come up at least 16 times, the others at least 31.
    EXPECT_GT(array, seeds / 20);
    EXPECT_GT(missing, seeds / 10);
}

TEST(generated_program, a_fault_names_its_line_in_the_changed_program) {
    for (unsigned seed = 0; seed < seeds; ++seed) {
        generated_program g = generate_program(generation_mode::fault, seed);
        if (!g.change.starts_with("undeclared name ")) continue;
        std::string name = g.change.substr(16, g.change.find(' ', 16) - 16);
        // The last "(line " is taken and its 6 bytes skipped; stoi stops at the first byte after
        // the digits.
        int line = std::stoi(g.change.substr(g.change.rfind("(line ") + 6));
        // The search is for a whole word, so a longer name that contains this one is passed over.
        std::size_t at = check_test::find_word(g.program.text, name);
        ASSERT_NE(at, std::string::npos) << g.change;
        EXPECT_EQ(line_of(g.program.text, at), line) << g.change;
    }
}

namespace {

// The edit distance of two texts when it is at most `limit`, else limit + 1:
// the usual table, kept to the diagonal band where such a distance lives.
std::size_t edit_distance_up_to(const std::string& a, const std::string& b, std::size_t limit) {
    const std::size_t far = limit + 1;
    // An insertion or deletion changes the length by one, so the lengths alone can rule a pair
    // out. It also puts the final cell inside the band.
    if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > limit) return far;
    auto in_band = [limit](std::size_t i, std::size_t j) { return (i > j ? i - j : j - i) <= limit; };
    std::vector<std::size_t> previous(b.size() + 1, far), current(b.size() + 1, far);
    // Row 0: the first j bytes of b take j insertions to make from nothing.
    for (std::size_t j = 0; j <= b.size() && j <= limit; ++j) previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // After the swap this row holds old values. Cells just outside the band are read as
        // neighbours at its edges, so they must count as too far.
        std::fill(current.begin(), current.end(), far);
        // With limit 3, row 5 covers columns 2 to 8, or fewer if b ends sooner.
        for (std::size_t j = i > limit ? i - limit : 0; j <= b.size() && in_band(i, j); ++j) {
            std::size_t best = previous[j] + 1;  // a[i-1] deleted
            // Column 0 has no left neighbour, so only deletion applies there. Elsewhere the
            // choices are inserting b[j-1], or going diagonally, free when the bytes match.
            if (j > 0) best = std::min({best, current[j - 1] + 1, previous[j - 1] + (a[i - 1] != b[j - 1])});
            current[j] = std::min(best, far);
        }
        std::swap(previous, current);
    }
    // The swap leaves the last finished row in previous; for an empty a that is row 0.
    return previous[b.size()];
}

}  // namespace

TEST(generated_program, the_edit_distance_is_right) {
    // k becomes s, e becomes i, and g is added.
    EXPECT_EQ(edit_distance_up_to("kitten", "sitting", 5), 3u);
    EXPECT_EQ(edit_distance_up_to("abc", "abc", 3), 0u);
    EXPECT_EQ(edit_distance_up_to("abc", "", 3), 3u);
    EXPECT_EQ(edit_distance_up_to("abcdef", "", 3), 4u);  // beyond the limit
}

TEST(generated_program, a_mutation_changes_one_to_three_bytes_of_the_valid_program) {
    for (unsigned seed = 0; seed < seeds; ++seed) {
        std::string valid = generate_program(generation_mode::valid, seed).program.text;
        generated_program g = generate_program(generation_mode::mutate, seed);
        std::size_t changes = 0;
        for (std::size_t at = g.change.find(" at byte "); at != std::string::npos; at = g.change.find(" at byte ", at + 1))
            ++changes;
        ASSERT_GE(changes, 1u) << g.change;
        ASSERT_LE(changes, 3u) << g.change;
        // At most, not exactly: several changes may overlap or cancel out. A distance above 3
        // comes back as 4 and fails whatever the count.
        EXPECT_LE(edit_distance_up_to(valid, g.program.text, 3), changes) << g.change;
    }
}
