// In-process fuzz target: one input is one whole compilation through the real
// scanner, engine, actions and emitter, after a reset of all compiler state.
// Every input must end in one of the three ways a compile ends.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "compiler/compile.h"
#include "compiler/endings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view source(reinterpret_cast<const char*>(data), size);
    if (!unexpected_ending(compile_memory(source), source).empty()) std::abort();
    return 0;
}
