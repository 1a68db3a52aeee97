#include "check/source_lines.h"

#include "compiler/compile.h"

namespace check {

std::vector<int> assembly_source_lines(std::string_view source) {
    return compile_memory(source, {.record_lines = true, .keep_listing = false}).debug.lines;
}

}  // namespace check
