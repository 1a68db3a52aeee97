// The command line of minipas-check.
#include <gtest/gtest.h>

#include <initializer_list>

#include "check/options.h"

using namespace check;

namespace {

// Puts a program name in front, as main receives it. Unlike main's argv, no null pointer follows
// the last argument, so the parser must stop by the count.
options parse(std::initializer_list<const char*> args) {
    std::vector<const char*> argv = {"minipas-check"};
    argv.insert(argv.end(), args);
    return parse_options(static_cast<int>(argv.size()), argv.data());
}

}  // namespace

TEST(options, defaults_and_the_candidate_after_the_double_dash) {
    options o = parse({"--", "python3", "mycc.py", "--fast"});
    // "--fast" comes after the double dash, so it belongs to the candidate's command and is not
    // read as an option.
    EXPECT_EQ(o.candidate, (std::vector<std::string>{"python3", "mycc.py", "--fast"}));
    EXPECT_EQ(o.random, 0);
    // An optional, so that no seed given differs from seed 0.
    EXPECT_FALSE(o.seed);
    EXPECT_FALSE(o.only);
    EXPECT_TRUE(o.bundled);
    EXPECT_DOUBLE_EQ(o.timeout_seconds, 10);
    EXPECT_DOUBLE_EQ(o.shrink_seconds, 30);
    EXPECT_EQ(o.shrink_count, 10);
    // The command line refuses 0 for both --max-failures and -j, so a 0 in max_failures or jobs
    // can only mean that the option was not given.
    EXPECT_EQ(o.max_failures, 0);
    EXPECT_EQ(o.jobs, 0);
    EXPECT_EQ(o.failures_dir, "check-failures");
    EXPECT_FALSE(o.json);
}

TEST(options, every_option_in_both_spellings) {
    // Mixes values given as the next argument with values after an equals sign, and -j with its
    // number attached; the separate "-j", "3" follows below.
    options o = parse({"--random", "500", "--seed=7", "--only", "fault", "--no-bundled", "--program", "a.pas",
                       "--program=b.pas", "--timeout", "0.5", "--shrink-time=0", "--shrink-count", "3",
                       "--max-failures=2", "--failures", "out", "--reference", "/bin/minipas", "--json", "-j2",
                       "--", "./cc"});
    EXPECT_EQ(o.random, 500);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.only, generation_mode::fault);
    EXPECT_FALSE(o.bundled);
    // --program may be repeated, and the files keep the order of the command line.
    EXPECT_EQ(o.files, (std::vector<std::string>{"a.pas", "b.pas"}));
    EXPECT_DOUBLE_EQ(o.timeout_seconds, 0.5);
    // Zero is accepted for the shrink time, while a run's timeout of zero is refused.
    EXPECT_DOUBLE_EQ(o.shrink_seconds, 0);
    EXPECT_EQ(o.shrink_count, 3);
    EXPECT_EQ(o.max_failures, 2);
    EXPECT_EQ(o.failures_dir, "out");
    EXPECT_EQ(o.reference, "/bin/minipas");
    EXPECT_TRUE(o.json);
    EXPECT_EQ(o.jobs, 2);
    EXPECT_EQ(o.candidate, std::vector<std::string>{"./cc"});
    EXPECT_EQ(parse({"-j", "3", "--", "cc"}).jobs, 3);
    EXPECT_EQ(parse({"--", "cc"}).form, reference_form::either);
    EXPECT_EQ(parse({"--as-defined", "--", "cc"}).form, reference_form::as_defined);
    // Repeating one form is allowed; only two different forms together are an error.
    EXPECT_EQ(parse({"--safer", "--safer", "--", "cc"}).form, reference_form::safer);
}

TEST(options, generate_needs_a_seed_and_no_compiler) {
    options o = parse({"--generate", "--seed", "12", "--only", "mutate"});
    EXPECT_TRUE(o.generate);
    EXPECT_EQ(o.seed, 12u);
    // Without a seed there is no telling which program to print.
    EXPECT_THROW(parse({"--generate"}), usage_error);
    // A candidate command is refused too, even with the seed present.
    EXPECT_THROW(parse({"--generate", "--seed", "1", "--", "cc"}), usage_error);
}

TEST(options, refuses_what_it_cannot_use) {
    const std::vector<std::initializer_list<const char*>> bad = {
        {},                                        // no compiler
        {"--random", "5"},                         // still none
        {"--"},                                    // an empty command
        {"--random", "-1", "--", "cc"},
        {"--random", "x", "--", "cc"},
        {"--seed", "4294967296", "--", "cc"},
        {"--seed", "4294967295", "--random", "2", "--", "cc"},  // seed S+1 would wrap to 0
        {"--seed", "4294967294", "--random", "3", "--", "cc"},
        {"--only", "broken", "--", "cc"},
        {"--timeout", "0", "--", "cc"},
        {"--timeout", "nan", "--", "cc"},
        {"--shrink-time", "-1", "--", "cc"},
        {"--max-failures", "0", "--", "cc"},
        {"-j", "0", "--", "cc"},
        {"--json=yes", "--", "cc"},
        {"--as-defined", "--safer", "--", "cc"},
        {"--safer=1", "--", "cc"},
        {"--failures", "", "--", "cc"},
        {"--frobnicate", "--", "cc"},
        {"--random"},                              // a value missing
    };
    // Only usage_error passes, so a number that does not parse or does not fit must reach the
    // caller as that type and not as an exception of the standard library.
    for (const auto& args : bad) EXPECT_THROW(parse(args), usage_error);
    // The last seed reached exactly: accepted.
    EXPECT_EQ(parse({"--seed", "4294967295", "--random", "1", "--", "cc"}).seed, 4294967295u);
    // The last seed is the first plus the count less one: 4294967293 + 3 - 1 = 4294967295, the
    // largest 32-bit value. Starting one higher, as in the refused case, would need 4294967296.
    EXPECT_EQ(parse({"--seed", "4294967293", "--random", "3", "--", "cc"}).seed, 4294967293u);
    // Asking for help lifts the need for a compiler, which an empty command line does not.
    EXPECT_TRUE(parse({"--help"}).help);
}
