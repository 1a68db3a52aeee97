// The part of the language a program exercises, for the report's summary.
//
// - A bundled or named program: by its name's prefix, as the compiler's own
//   cases are named (lex_: scanning; decl_, list_: declarations and listing;
//   expr_: expressions; stmt_: statements; call_, sub_: calls; err_, sound_:
//   errors); any other name (the examples) is a whole program.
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

std::string area_of_name(std::string_view program_name);

std::string area_of_generated(generation_mode mode, const std::vector<difference>& differences,
                              std::string_view minipas_assembly);

// The construct an assembly line comes from; `line` counts from 1.
std::string area_of_instruction(std::string_view text, int line);

}  // namespace check
