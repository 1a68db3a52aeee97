// The compiler and the machine share one instruction set: every instruction
// and suffix the set has is made by the actions for some program, and every
// line they make loads, operand by operand, as the set's roles say.
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "compiler/compile.h"
#include "isa/isa.h"
#include "vm/loader.h"
#include "vm/run.h"

namespace {

// Every operation in both types, every comparison in both types, both
// conversions, calls with and without a result, read and write of each type.
const char* const every_instruction = R"(program p(input, output);
var i, j: integer;
var x, y: real;
var a: array [1..3] of real;
function f(n: integer; r: real): real;
begin
  f := r
end;
procedure q;
begin
  i := 1
end;
begin
  read(i, x);
  i := i + j; i := i - j; i := i * j; i := i div j; i := i mod j; i := i and j; i := i or j;
  x := x + y; x := x - y; x := x * y; x := x / y; x := x mod y; x := x and y; x := x or y;
  i := x; x := i;
  if (i = j) and (i <> j) and (i > j) and (i >= j) and (i < j) and (i <= j) then q else q;
  if (x = y) and (x <> y) and (x > y) and (x >= y) and (x < y) and (x <= y) then q else q;
  while not i do i := 0;
  x := f(i, a[2]);
  write(i, x)
end.
)";

TEST(instruction_set, TheActionsMakeEveryInstructionAndTheMachineLoadsIt) {
    compilation c = compile_memory(every_instruction);
    ASSERT_EQ(c.status, 0) << c.report;
    EXPECT_NO_THROW(vm::load_program(c.assembly));

    std::set<std::string> made;
    std::size_t pos = 0;
    while (pos < c.assembly.size()) {
        std::size_t nl = c.assembly.find('\n', pos);
        std::string line = c.assembly.substr(pos, nl - pos);
        pos = nl + 1;
        if (line.empty() || line[0] != ' ') continue;  // a label line
        std::size_t start = line.find_first_not_of(' ');
        made.insert(line.substr(start, line.find(' ', start) - start));
    }
    std::set<std::string> in_the_set;
    for (const isa::instruction& in : isa::instructions()) {
        for (char suffix : {'\0', 'i', 'r'}) {
            if (!isa::takes_suffix(in, suffix)) continue;
            in_the_set.insert(std::string(in.mnemonic) + (suffix ? std::string(".") + suffix : ""));
        }
    }
    EXPECT_EQ(made, in_the_set);
}

}  // namespace

namespace {

// Every description names each operand once and nothing else: a page fills
// {0}..{2} from the operands it has, so a missing or extra one would show a
// brace or drop an operand.
TEST(instruction_set, EachDescriptionNamesEachOperandOnce) {
    for (const isa::instruction& in : isa::instructions()) {
        std::string help(in.help);
        ASSERT_FALSE(help.empty()) << in.mnemonic;
        int seen[3] = {0, 0, 0};
        for (std::size_t i = help.find('{'); i != std::string::npos; i = help.find('{', i + 1)) {
            std::size_t close = help.find('}', i);
            ASSERT_NE(close, std::string::npos) << in.mnemonic;
            std::string key = help.substr(i + 1, close - i - 1);
            if (key == "t") continue;
            ASSERT_EQ(key.size(), 1u) << in.mnemonic << ": {" << key << "}";
            int k = key[0] - '0';
            ASSERT_TRUE(k >= 0 && k < in.count) << in.mnemonic << ": {" << key << "}";
            ++seen[k];
        }
        for (int k = 0; k < in.count; ++k) EXPECT_EQ(seen[k], 1) << in.mnemonic << " operand " << k;
        // {t} only where the suffix says the type.
        if (help.find("{t}") != std::string::npos) {
            EXPECT_NE(in.takes, isa::suffixes::none) << in.mnemonic;
        }
    }
}

}  // namespace

namespace {

// A conditional jump's description says in words when it jumps; the machine
// must jump exactly then.  Each relation a description may name, tried on a
// smaller, an equal and a larger first operand, in both types.
TEST(instruction_set, EachJumpJumpsWhenItsDescriptionSays) {
    const std::pair<const char*, std::function<bool(int, int)>> relations[] = {
        {"when {0} equals {1}", [](int a, int b) { return a == b; }},
        {"when {0} differs from {1}", [](int a, int b) { return a != b; }},
        {"when {0} is greater than {1}", [](int a, int b) { return a > b; }},
        {"when {0} is greater than or equal to {1}", [](int a, int b) { return a >= b; }},
        {"when {0} is less than {1}", [](int a, int b) { return a < b; }},
        {"when {0} is less than or equal to {1}", [](int a, int b) { return a <= b; }},
    };
    int jumps = 0;
    for (const isa::instruction& in : isa::instructions()) {
        if (in.count != 3 || in.roles[2].what != isa::use::target) continue;
        ++jumps;
        std::string help(in.help);
        const std::function<bool(int, int)>* holds = nullptr;
        for (const auto& [words, relation] : relations)
            if (help.ends_with(words)) holds = &relation;
        ASSERT_NE(holds, nullptr) << in.mnemonic << ": " << help;
        for (const char* suffix : {".i #", ".r #"}) {
            for (int first : {1, 2, 3}) {
                std::string text = std::string(in.mnemonic) + suffix + std::to_string(first) + ",#2,#t\nwrite.i #0\n"
                                   "exit\nt:\nwrite.i #1\nexit\n";
                std::istringstream input;
                std::ostringstream out, err;
                ASSERT_EQ(vm::run_assembly(text, input, out, err, vm::run_settings{}), 0) << text << err.str();
                EXPECT_EQ(out.str(), (*holds)(first, 2) ? "1\n" : "0\n") << text << "\n" << help;
            }
        }
    }
    EXPECT_EQ(jumps, 6);
}

}  // namespace
