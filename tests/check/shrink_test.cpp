// The shrinker keeps what it is asked to keep, gets small, and keeps to its
// time.  minipas runs in this process here; the candidates are minipas with
// one thing changed, as in the command-line tests.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "check/compare.h"
#include "check/seeded_program.h"
#include "check/shrink.h"
#include "compiler/compile.h"
#include "words.h"

using namespace check;
using namespace std::chrono_literals;

namespace {

run_outcome minipas_in_process(const std::string& text) {
    compilation c = compile_memory(text);
    run_outcome o;
    o.end = run_end::exited;
    o.code = c.status;
    o.out = c.listing;
    o.err = c.report.empty() ? "" : c.report + "\n";
    o.wrote_file = true;
    o.file = c.assembly;
    return o;
}

// minipas, but after an error the last line of the assembly is gone, and
// a program that reads anything exits 0.
run_outcome broken(const std::string& text) {
    run_outcome o = minipas_in_process(text);
    if (o.code != 0 && !o.file.empty()) {
        o.file.pop_back();
        o.file.erase(o.file.rfind('\n') + 1);
    }
    if (text.find("read") != std::string::npos) o.code = 0;
    return o;
}

const auto far_away = std::chrono::steady_clock::now() + 1h;

}  // namespace

TEST(shrink, keeps_the_kind_of_difference_and_gets_small) {
    int checked = 0;
    for (unsigned seed = 0; checked < 6 && seed < 60; ++seed) {
        for (generation_mode mode : {generation_mode::valid, generation_mode::fault}) {
            generated_program g = generate_program(mode, seed);
            std::optional<difference_kind> kind = kind_of(minipas_in_process(g.program.text), broken(g.program.text), 10);
            if (!kind) continue;
            ++checked;
            std::set<std::string> asked;
            std::size_t smallest = g.program.text.size();
            auto still_differs = [&](const std::string& text) {
                EXPECT_TRUE(asked.insert(text).second) << "asked twice:\n" << text;
                EXPECT_LT(text.size(), smallest);  // only ever smaller than the best so far
                bool same = kind_of(minipas_in_process(text), broken(text), 10) == kind;
                if (same) smallest = text.size();
                return same;
            };
            shrink_result r = shrink(g.program, still_differs, far_away);
            EXPECT_FALSE(r.out_of_time);
            EXPECT_EQ(kind_of(minipas_in_process(r.program.text), broken(r.program.text), 10), kind) << r.program.text;
            EXPECT_LE(count_lines(r.program.text), 10) << r.program.text;
            EXPECT_LT(r.program.text.size(), g.program.text.size());
            if (kind->first == part::status) {  // it needs a read and nothing more
                EXPECT_NE(r.program.text.find("read"), std::string::npos);
                EXPECT_LE(count_lines(r.program.text), 6) << r.program.text;
            }
        }
    }
    EXPECT_EQ(checked, 6);
}

TEST(shrink, takes_subprograms_and_statements_out_as_wholes) {
    // A valid program that still has a while: what remains is the header,
    // the one while (in the main program or a subprogram) and what it needs.
    for (unsigned seed = 0; seed < 40; ++seed) {
        generated_program g = generate_program(generation_mode::valid, seed);
        if (check_test::count_words(g.program.text, "while") == 0) continue;
        auto still_differs = [&](const std::string& text) {
            return compile_memory(text).status == 0 && check_test::count_words(text, "while") > 0;
        };
        shrink_result r = shrink(g.program, still_differs, far_away);
        EXPECT_TRUE(still_differs(r.program.text));
        EXPECT_LE(count_lines(r.program.text), 9) << r.program.text;
        EXPECT_EQ(check_test::count_words(r.program.text, "while"), 1) << r.program.text;
    }
}

TEST(shrink, stops_at_its_time_limit) {
    generated_program g = generate_program(generation_mode::valid, 3);
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + 300ms;
    std::vector<std::chrono::steady_clock::time_point> asked_at;
    // A program a few bytes smaller "still differs", slowly: without the
    // limit this would take a step for every token of the program.
    std::size_t size = g.program.text.size();
    auto slow_small_steps = [&](const std::string& text) {
        asked_at.push_back(std::chrono::steady_clock::now());
        std::this_thread::sleep_for(20ms);
        if (size - text.size() > 3) return false;
        size = text.size();
        return true;
    };
    shrink_result r = shrink(g.program, slow_small_steps, deadline);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(r.out_of_time);
    EXPECT_EQ(r.tries, static_cast<int>(asked_at.size()));
    EXPECT_GT(r.tries, 0);
    for (auto at : asked_at) EXPECT_LT(at, deadline);
    EXPECT_LT(took, 300ms + 20ms + 200ms);  // the last question may run past; nothing after it
}

TEST(shrink, a_limit_already_past_asks_nothing) {
    generated_program g = generate_program(generation_mode::valid, 4);
    int asked = 0;
    shrink_result r = shrink(g.program, [&](const std::string&) { return ++asked > 0; },
                             std::chrono::steady_clock::now() - 1s);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(r.out_of_time);
    EXPECT_EQ(r.program.text, g.program.text);
}

// Pieces no pair of neighbours can take out together go one at a time: of
// five words on one line, with no parts recorded, the two that matter stay,
// each with the blank before it.
TEST(shrink, takes_single_pieces_out) {
    program_text words{"drop keep drop this drop", {}};
    auto still_differs = [](const std::string& text) {
        return check_test::count_words(text, "keep") == 1 && check_test::count_words(text, "this") == 1;
    };
    shrink_result r = shrink(words, still_differs, far_away);
    EXPECT_EQ(r.program.text, " keep this");
}
