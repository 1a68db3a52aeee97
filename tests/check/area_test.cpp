// Which area of the summary a program counts in.
#include <gtest/gtest.h>

#include "check/area.h"

using namespace check;

// The part before the first underscore decides, and several prefixes can share an area: call_ and
// sub_ both mean calls, err_ and sound_ both mean errors. A name with no known prefix falls to
// whole programs, as "sort" does.
TEST(area, a_case_counts_where_its_name_says) {
    const std::pair<const char*, const char*> cases[] = {
        {"lex_comment_with_newline", "scanning"},
        {"decl_no_globals", "declarations and listing"},
        {"list_number_formats", "declarations and listing"},
        {"expr_demo", "expressions"},
        {"stmt_while_if", "statements"},
        {"call_nested_argument", "calls"},
        {"sub_frames", "calls"},
        {"err_empty_file", "errors"},
        {"sound_array_as_value", "errors"},
        {"prog_demo", "whole programs"},
        {"sort", "whole programs"},
        {"lexer", "whole programs"},  // a prefix needs its underscore
    };
    for (const auto& [name, area] : cases) EXPECT_EQ(area_of_name(name), area) << name;
}

TEST(area, an_assembly_line_counts_with_the_construct_that_made_it) {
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
    for (const auto& [line, number, area] : cases) EXPECT_EQ(area_of_instruction(line, number), area) << line;
}

// Fault and mutate programs have their area from the mode alone, even with no differences; a valid
// one is placed by what differs.
TEST(area, a_generated_program_counts_by_its_mode_or_its_first_difference) {
    EXPECT_EQ(area_of_generated(generation_mode::fault, {}, ""), "errors");
    EXPECT_EQ(area_of_generated(generation_mode::mutate, {}, ""), "scanning");
    EXPECT_EQ(area_of_generated(generation_mode::valid, {}, ""), "whole programs");

    difference listing{part::listing, "", "", {3, 1, {true, "x", true}, {true, "y", true}}, 0};
    // The second side has no line here, so the area can only come from the first side's call.i.
    difference assembly{part::assembly, "", "", {4, 9, {true, "        call.i  #p1", true}, {false, "", false}}, 0};
    difference status{part::status, "exits 0", "exits 1", {}, 0};
    difference no_file{part::file_missing, "writes out.asm", "writes no out.asm", {}, 0};
    // The order of the list does not decide: status stands first in it, yet the assembly
    // difference wins. Without that the listing decides, and a status difference alone counts as
    // an error.
    EXPECT_EQ(area_of_generated(generation_mode::valid, {status, assembly, listing}, "jump\n"), "calls");
    EXPECT_EQ(area_of_generated(generation_mode::valid, {status, listing}, "jump\n"), "declarations and listing");
    EXPECT_EQ(area_of_generated(generation_mode::valid, {status}, "jump\n"), "errors");
    // With the assembly file missing there is no differing line to go by, so the third argument
    // matters: its first line is the jump to lab0, which counts with the declarations, and this
    // outranks the status.
    EXPECT_EQ(area_of_generated(generation_mode::valid, {status, no_file}, "        jump.i  #lab0\nlab0:\n"),
              "declarations and listing");
}
