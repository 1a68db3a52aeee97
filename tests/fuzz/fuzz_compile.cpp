// In-process fuzz target: one input is one whole compilation through the real
// scanner, engine, actions and emitter, after a reset of all compiler state.
// Every input must end in one of the three results a run can have.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "main/compile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    compilation c = compile_memory(std::string_view(reinterpret_cast<const char*>(data), size));
    switch (c.status) {
    case 0:
        if (!c.report.empty()) std::abort();
        break;
    case 1:
        if (c.report.rfind("Error:", 0) != 0) std::abort();
        break;
    case 2:
        if (c.report != "flex scanner jammed") std::abort();
        break;
    default:
        std::abort();
    }
    return 0;
}
