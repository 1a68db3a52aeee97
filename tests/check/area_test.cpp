// Which area of the summary a program counts in.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "check/area.h"
#include "check/program_list.h"

using namespace check;
namespace fs = std::filesystem;

// Names must match exactly: the rejected ones differ by letter case, a trailing space or a missing
// ending, as "declarations" does from "declarations and listing".
TEST(area, a_case_counts_in_the_area_it_names) {
    for (const char* area : {"scanning", "declarations and listing", "expressions", "statements", "calls", "errors",
                             "whole programs"})
        EXPECT_EQ(area_of_case(area), area);
    // No area, or one that is not a whole name of one, counts as a whole program.
    for (const char* area : {"", "scan", "Scanning", "errors ", "declarations"})
        EXPECT_EQ(area_of_case(area), "whole programs") << area;
}

TEST(area, every_bundled_case_names_an_area_and_no_example_does) {
    // An executable directory without an installation: the source tree's.
    int cases = 0, examples = 0;
    for (const program_to_check& p : bundled_programs(find_bundled(fs::temp_directory_path() / "no-such-dir"))) {
        if (p.origin == "compiler case") {
            ++cases;
            const std::vector<std::string>& names = area_names();
            EXPECT_NE(std::find(names.begin(), names.end(), p.area), names.end()) << p.name << ": " << p.area;
        } else {
            // Whatever has another origin than "compiler case" lands here and must carry no area.
            ++examples;
            EXPECT_EQ(p.area, "") << p.name;
        }
    }
    // Without these two checks an empty list, or one with a single kind of program, would pass
    // with nothing compared.
    EXPECT_GT(cases, 0);
    EXPECT_GT(examples, 0);
}

TEST(area, a_named_file_takes_the_area_line_of_the_case_beside_it) {
    // The process id keeps test processes running at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("area-test-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The stream is a temporary, closed at the end of the statement, so each file is complete
    // before program_from_file reads it. Binary mode keeps the newlines as given.
    auto write = [&](const char* name, const char* text) { std::ofstream(dir / name, std::ios::binary) << text; };
    write("a.pas", "program a(input, output);\nbegin\nend.\n");
    // Here the area line stands before the first "---" line, so it belongs to the case's own
    // header and is taken.
    write("a.expect", "status 0\narea statements\n--- asm\n");
    write("b.pas", "program b(input, output);\nbegin\nend.\n");
    write("b.expect", "status 0\n--- asm\narea statements\n");  // inside a section: a line of the output
    write("c.pas", "program c(input, output);\nbegin\nend.\n");
    EXPECT_EQ(program_from_file(dir / "a.pas", "file").area, "statements");
    EXPECT_EQ(program_from_file(dir / "b.pas", "file").area, "");
    // c.pas has no .expect file beside it, which gives an empty area and not an error.
    EXPECT_EQ(program_from_file(dir / "c.pas", "file").area, "");
    // Still reached when an expectation above fails, since EXPECT_EQ records the failure and goes
    // on.
    fs::remove_all(dir);
}

TEST(area, an_assembly_line_counts_with_the_construct_that_made_it) {
    // Several rows differ in one detail that decides the area. A jump to lab0 counts as
    // declarations, a jump to lab1 as a statement. je.i against #0 is a statement, while jl.i
    // between two operands is an expression. "lab12:" is a statement's label, but "label:", which
    // has no digits after "lab", counts as a subprogram's name and so under calls.
    const std::tuple<const char*, int, const char*> cases[] = {
        {"        jump.i  #lab0                   ;jump.i  lab0", 1, "declarations and listing"},
        {"lab0:", 7, "declarations and listing"},
        {"        exit                            ;exit    ", 9, "declarations and listing"},
        {"f3:", 2, "calls"},
        {"        enter.i #8                      ;enter.i 8", 3, "calls"},
        {"        push.i  #0                      ;push.i  &g0", 5, "calls"},
        {"        write.r 0                       ;write.r g0", 5, "calls"},
        {"        read.i  0                       ;read.i  g0", 5, "calls"},
        {"        call.i  #f3                     ;call.i  &f3", 5, "calls"},
        {"        incsp.i #8                      ;incsp.i 8", 5, "calls"},
        {"        leave                           ;leave   ", 4, "calls"},
        {"        return                          ;return  ", 5, "calls"},
        {"        add.i   0,#1,8                  ;add.i   g0,1,$t0", 5, "expressions"},
        {"        inttoreal.i 0,8                 ;inttoreal.i g0,$t0", 5, "expressions"},
        {"        jl.i    0,#1,#lab2              ;jl.i    g0,1,lab2", 5, "expressions"},
        {"        mov.i   #1,0                    ;mov.i   1,g0", 5, "statements"},
        {"        je.i    8,#0,#lab1              ;je.i    $t0,0,lab1", 5, "statements"},
        {"        jump.i  #lab1                   ;jump.i  lab1", 5, "statements"},
        {"lab12:", 5, "statements"},
        {"label:", 5, "calls"},
    };
    // The line is printed on failure because the rows share one expectation and would otherwise be
    // hard to tell apart.
    for (const auto& [line, number, area] : cases) EXPECT_EQ(area_of_instruction(line, number), area) << line;
}

TEST(area, a_generated_program_counts_by_its_mode_or_its_first_difference) {
    // Fault and mutate settle the area by themselves, even with no differences given; a valid
    // program with none falls back to "whole programs".
    EXPECT_EQ(area_of_generated(generation_mode::fault, {}, ""), "errors");
    EXPECT_EQ(area_of_generated(generation_mode::mutate, {}, ""), "scanning");
    EXPECT_EQ(area_of_generated(generation_mode::valid, {}, ""), "whole programs");

    difference listing{part::listing, "", "", {3, 1, {true, "x", true}, {true, "y", true}}, 0};
    // One side has a call.i line and the other has no line at all, so the area can only come from
    // the line that exists.
    difference assembly{part::assembly, "", "", {4, 9, {true, "        call.i  #p1", true}, {false, "", false}}, 0};
    difference status{part::status, "exits 0", "exits 1", {}, 0};
    difference no_file{part::file_missing, "writes out.asm", "writes no out.asm", {}, 0};
    // The status comes first in the list but does not decide while another part differs: the
    // assembly's call.i line gives "calls". With the assembly gone the listing decides, and the
    // status alone gives "errors".
    EXPECT_EQ(area_of_generated(generation_mode::valid, {status, assembly, listing}, "jump\n"), "calls");
    EXPECT_EQ(area_of_generated(generation_mode::valid, {status, listing}, "jump\n"), "declarations and listing");
    EXPECT_EQ(area_of_generated(generation_mode::valid, {status}, "jump\n"), "errors");
    // A missing file has no differing line to judge by. The expected area is the one the table
    // above gives for both lines of the assembly text passed in, the jump to lab0 and its label.
    EXPECT_EQ(area_of_generated(generation_mode::valid, {status, no_file}, "        jump.i  #lab0\nlab0:\n"),
              "declarations and listing");
}
