// The command line: defaults, sizes with suffixes, and what is refused.
#include <gtest/gtest.h>

#include <vector>

#include "vm/options.h"

namespace {

// The list is taken by value so that the program name can go in front as argv[0]. Callers give
// only what follows it, and an empty list still makes argc 1.
vm::options parse(std::vector<const char*> args) {
    args.insert(args.begin(), "minipas-vm");
    return vm::parse_options(static_cast<int>(args.size()), args.data());
}

// Turns a vm::stop into its message so that a refusal can be compared as text; the parsed options
// are dropped. An exception of another type passes through and fails the test.
std::string refusal(std::vector<const char*> args) {
    try {
        parse(std::move(args));
    } catch (const vm::stop& e) {
        return e.message;
    }
    return "accepted";
}

TEST(options, Defaults) {
    vm::options o = parse({"prog.asm"});
    EXPECT_EQ(o.file, "prog.asm");
    // Sizes are held in bytes: 64u << 20 is 67108864, or 64 MiB.
    EXPECT_EQ(o.config.memory, 64u << 20);
    EXPECT_EQ(o.config.stack, 16u << 20);
    EXPECT_FALSE(o.trace);
    EXPECT_FALSE(o.stats);
    EXPECT_FALSE(o.source());
}

TEST(options, SourceAndItsFiles) {
    // Covers both ways to give a value, as the next argument and after '='. The dot in dir.x must
    // not be taken for the file's extension.
    vm::options o = parse({"--asm", "p.asm", "--listing=p.lst", "dir.x/p.pas"});
    EXPECT_TRUE(o.source());
    EXPECT_EQ(o.asm_out, "p.asm");
    EXPECT_EQ(o.listing_out, "p.lst");
    // Only the last extension counts, so p.pas.asm is assembly.
    EXPECT_FALSE(parse({"p.pas.asm"}).source());
}

TEST(options, ValuesAndSuffixes) {
    // K multiplies by 1024 and M by 1048576, so 256M is 268435456 bytes.
    vm::options o = parse({"--memory", "256M", "--stack=1K", "--max-steps", "1000", "--trace", "--stats", "p.asm"});
    EXPECT_EQ(o.config.memory, 256u << 20);
    EXPECT_EQ(o.config.stack, 1024u);
    EXPECT_EQ(o.config.max_steps, 1000u);
    EXPECT_TRUE(o.trace);
    EXPECT_TRUE(o.stats);
    // Without a suffix the number is plain bytes. The stack is lowered too, as the default of 16
    // MiB would exceed a memory of 1000 bytes.
    EXPECT_EQ(parse({"--memory=1000", "--stack=1000", "p.asm"}).config.memory, 1000u);
}

TEST(options, Refusals) {
    EXPECT_EQ(refusal({}), "no program named");
    EXPECT_EQ(refusal({"--asm", "x.asm", "a.asm"}), "--asm and --listing need a PROG.pas to compile");
    EXPECT_EQ(refusal({"--asm", "x", "--listing=x", "a.pas"}), "--asm and --listing name the same file");
    // The names are compared as paths, not as text: both come down to d/x.
    EXPECT_EQ(refusal({"--asm", "./d/x", "--listing=d//x", "a.pas"}), "--asm and --listing name the same file");
    EXPECT_EQ(refusal({"a.asm", "b.asm"}), "more than one file named");
    EXPECT_EQ(refusal({"--fast", "a.asm"}), "unknown option --fast");
    EXPECT_EQ(refusal({"a.asm", "--memory"}), "--memory needs a value");
    EXPECT_EQ(refusal({"--memory", "lots", "a.asm"}), "--memory needs a number, not 'lots'");
    // Suffixes belong to sizes; a step count takes digits alone.
    EXPECT_EQ(refusal({"--max-steps", "5K", "a.asm"}), "--max-steps needs a number, not '5K'");
    // 2G is 2147483648, one byte above the upper bound.
    EXPECT_EQ(refusal({"--memory", "2G", "a.asm"}), "--memory must be between 16 and 2147483647 bytes");
    EXPECT_EQ(refusal({"--memory", "8", "a.asm"}), "--memory must be between 16 and 2147483647 bytes");
    EXPECT_EQ(refusal({"--memory", "1M", "--stack", "2M", "a.asm"}), "--stack must not exceed --memory");
    EXPECT_EQ(refusal({"--check", "a.asm"}), "--check needs a PROG.pas to compile");
    EXPECT_EQ(refusal({"--check=1", "a.pas"}), "--check takes no value");
    EXPECT_EQ(refusal({"--no-warnings=yes", "a.pas"}), "--no-warnings takes no value");
    EXPECT_EQ(refusal({"--check", "--no-warnings", "a.pas"}), "accepted");
    EXPECT_EQ(refusal({"--unchecked=1", "a.pas"}), "--unchecked takes no value");
    // An assembly file is never checked: asking for no checks is no fault.
    EXPECT_EQ(refusal({"--unchecked", "a.asm"}), "accepted");
    EXPECT_EQ(refusal({"--as-defined", "a.asm"}), "--as-defined needs a PROG.pas to compile");
    EXPECT_EQ(refusal({"--as-defined=1", "a.pas"}), "--as-defined takes no value");
    EXPECT_EQ(refusal({"--as-defined", "a.pas"}), "accepted");
    // Help needs no program name, unlike the empty command line above.
    EXPECT_EQ(refusal({"--help"}), "accepted");
}

}  // namespace
