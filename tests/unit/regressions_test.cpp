// Inputs kept from fuzzing: each must end in one of the three ways a compile
// ends, as the fuzz target demands.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "compiler/compile.h"
#include "compiler/endings.h"

TEST(regressions, kept_fuzz_inputs_end_in_a_specified_result) {
    namespace fs = std::filesystem;
    int inputs = 0;
    for (const auto& f : fs::directory_iterator(fs::path(MINIPAS_SOURCE_DIR) / "tests" / "fuzz" / "regressions")) {
        std::ifstream in(f.path(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        const std::string source = s.str();
        EXPECT_EQ(unexpected_ending(compile_memory(source), source), "") << f.path().filename().string();
        ++inputs;
    }
    EXPECT_GT(inputs, 0);
}
