// The part of the language a program exercises, for the report's summary.
//
// - A bundled or named program: by the area its case names (program_list.h);
//   one without (the examples) is a whole program.
// - A generated program made wrong on purpose: errors for an injected fault,
//   scanning for changed bytes.
// - A valid generated program: a whole program while it passes; once it
//   differs, the construct behind the difference: the first line of
//   minipas's assembly the candidate does not write the same (its
//   instruction tells the construct), else the listing (declarations and
//   listing), else the exit status or error line alone (errors).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "check/compare.h"
#include "check/seeded_program.h"

namespace check {

// Every area, in the order of the summary.
const std::vector<std::string>& area_names();

// The area a case names when it is one of area_names(), else whole programs.
std::string area_of_case(std::string_view case_area);

std::string area_of_generated(generation_mode mode, const std::vector<difference>& differences,
                              std::string_view minipas_assembly);

// The construct an assembly line comes from; `line` counts from 1.
std::string area_of_instruction(std::string_view text, int line);

}  // namespace check
