// Which source line made each line of minipas's assembly, from the compiler
// run in this process with its line record.  The one place the checker calls
// the compiler's in-memory interface.
#pragma once

#include <string_view>
#include <vector>

namespace check {

// lines[i] is the source line of assembly line i+1, or 0 for a line that has none.
std::vector<int> assembly_source_lines(std::string_view source);

}  // namespace check
