// Differing programs of one kind in one group, led by the smallest shrunk one.
#include <gtest/gtest.h>

#include "check/groups.h"

using namespace check;

namespace {

// A program whose listing differs first at `line`: minipas wrote `ours`,
// the candidate `theirs` (absent when null).
checked_program failing(const std::string& name, int lines, bool shrunk, const std::string& ours, const char* theirs,
                        run_end end = run_end::exited) {
    checked_program c;
    c.program.name = name;
    // The number of lines sets the program's size and nothing else, so it decides only who leads a
    // group.
    for (int i = 0; i < lines; ++i) c.program.program.text += "x\n";
    c.shrunk = shrunk;
    c.yours.end = end;
    difference d;
    d.which = part::listing;
    // The line is the same for all these programs, so it cannot be what parts them into groups.
    d.at.line = 3;
    d.at.minipas = {true, ours, true};
    if (theirs) d.at.yours = {true, theirs, true};
    c.differences.push_back(d);
    return c;
}

std::vector<std::vector<std::string>> names(const check_run& run) {
    std::vector<std::vector<std::string>> n;
    // Members are indices into run.programs. They are turned into names in the order given,
    // because the tests check the order of groups and members too.
    for (const failure_group& g : group_failures(run)) {
        n.emplace_back();
        for (std::size_t i : g.members) n.back().push_back(run.programs[i].program.name);
    }
    return n;
}

}  // namespace

TEST(groups, numbers_are_masked_by_runs_of_digits) {
    // A whole run of digits becomes a single N, so 12 and 7 mask alike, and digits inside a word
    // count as well: "lab10:" becomes "labN:".
    const std::pair<const char*, const char*> cases[] = {
        {"; 12 Global variable x real offset=40", "; N Global variable x real offset=N"},
        {"        mov.i   #1,BP-4", "        mov.i   #N,BP-N"},
        {"lab10:", "labN:"},
        {"no digits", "no digits"},
        {"", ""},
        {"7", "N"},
    };
    for (const auto& [text, masked] : cases) EXPECT_EQ(mask_numbers(text), masked) << text;
}

TEST(groups, one_kind_is_one_group_led_by_the_smallest_shrunk_program) {
    check_run run;
    // With numbers masked, all four pairs read "; N Global variable x real offset=N" against the
    // same line with "reaL", so they are one kind. Among the shrunk ones d has 6 lines and b has
    // 12, so d leads.
    run.programs.push_back(failing("a", 30, false, "; 5 Global variable x real offset=0", "; 5 Global variable x reaL offset=0"));
    run.programs.push_back(failing("b", 12, true, "; 9 Global variable x real offset=8", "; 9 Global variable x reaL offset=8"));
    run.programs.push_back(failing("c", 4, false, "; 3 Global variable x real offset=4", "; 3 Global variable x reaL offset=4"));
    run.programs.push_back(failing("d", 6, true, "; 7 Global variable x real offset=4", "; 7 Global variable x reaL offset=4"));
    run.programs.push_back(checked_program{});  // passed: in no group
    // Unshrunk c is smaller, but a shrunk program leads; the rest keep their order.
    EXPECT_EQ(names(run), (std::vector<std::vector<std::string>>{{"d", "a", "b", "c"}}));
}

TEST(groups, another_line_another_answer_or_another_end_is_another_kind) {
    check_run run;
    run.programs.push_back(failing("a", 5, false, "; 5 Global variable x real offset=0", nullptr));
    run.programs.push_back(failing("b", 5, false, "; 5 Global variable x integer offset=0", nullptr));
    // Masked, minipas's line equals that of a, but here the candidate has a line where a has none.
    run.programs.push_back(failing("c", 5, false, "; 6 Global variable x real offset=8", "; 6 Global"));
    // The same lines as a; only the signalled ending differs.
    run.programs.push_back(failing("d", 5, false, "; 5 Global variable x real offset=0", nullptr, run_end::signalled));
    // The numbers 6 and 8 mask to the same text as 5 and 0 in a, so e joins that group.
    run.programs.push_back(failing("e", 3, false, "; 6 Global variable x real offset=8", nullptr));
    // Neither a nor e is shrunk, so size decides and e leads with 3 lines against 5. Their group
    // still comes first, as a was the first program seen.
    EXPECT_EQ(names(run), (std::vector<std::vector<std::string>>{{"e", "a"}, {"b"}, {"c"}, {"d"}}));
}
