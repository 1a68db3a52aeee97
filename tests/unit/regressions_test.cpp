// Inputs kept from fuzzing: each must end in one of the three results a run
// can have, as the fuzz target demands.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "main/compile.h"

TEST(regressions, kept_fuzz_inputs_end_in_a_specified_result) {
    namespace fs = std::filesystem;
    int inputs = 0;
    for (const auto& f : fs::directory_iterator(fs::path(MINIPAS_SOURCE_DIR) / "tests" / "fuzz" / "regressions")) {
        std::ifstream in(f.path(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        compilation c = compile_memory(s.str());
        SCOPED_TRACE(f.path().filename().string());
        switch (c.status) {
        case 0: EXPECT_TRUE(c.report.empty()); break;
        case 1: EXPECT_EQ(c.report.rfind("Error:", 0), 0u) << c.report; break;
        case 2: EXPECT_EQ(c.report, "flex scanner jammed"); break;
        default: ADD_FAILURE() << "status " << c.status;
        }
        ++inputs;
    }
    EXPECT_GT(inputs, 0);
}
