// The report of a check, for a student (text) and for a course's grading
// scripts (JSON): every differing program with what differs and where, the
// program to reproduce it with, and a summary per area.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "check/checker.h"

namespace check {

struct report_header {
    std::string reference;               // the minipas run
    reference_form form = reference_form::either;
    std::vector<std::string> candidate;  // the command as the user gave it
    std::size_t programs = 0, examples = 0, cases = 0, files = 0, generated = 0;
    std::optional<unsigned> seed;  // of the generated programs
    double timeout_seconds = 10;
};

void write_text_report(std::ostream& out, const report_header& header, const check_run& run);
void write_json_report(std::ostream& out, const report_header& header, const check_run& run);

// A word for the shell as typed: quoted only when it needs to be.
std::string shell_word(const std::string& word);
// The command that reproduces a saved program's run.
std::string reproduce_command(const std::vector<std::string>& candidate, const std::filesystem::path& saved);

struct area_count {
    std::string area;
    int passed = 0, failed = 0;
    int groups = 0;  // of differences (groups.h) among the failed
};
// One count per area, in the summary's order, then the total (area "").
std::vector<area_count> count_by_area(const check_run& run);

// The programs on which minipas's two forms differ, and how the candidate
// did on them.
struct form_count {
    int differ = 0, as_defined = 0, safer = 0, neither = 0;
    std::vector<std::string> safer_names;  // the programs passed by matching the safer form
};
form_count count_forms(const check_run& run, reference_form form);
// How the report names the form asked for: "as-defined", "safer" or "either".
const char* form_name(reference_form form);

}  // namespace check
