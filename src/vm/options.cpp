/*
 * Turns the command line into an options value, or throws stop with a message for the user.
 * parse_options() first reads the arguments from left to right, with number() converting sizes and
 * counts, and only then checks the settings against each other, since an option may come before or
 * after the file it depends on. A request for help skips those later checks.
 */
#include "vm/options.h"

#include "port/files.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string_view>

namespace vm {

const char* const usage_text =
    "usage: minipas-vm [options] FILE.asm\n"
    "       minipas-vm [options] PROG.pas   (compiles PROG.pas first)\n"
    "  --memory BYTES   size of memory (default 64M)\n"
    "  --stack BYTES    size of the stack at the top of memory (default 16M)\n"
    "  --max-steps N    stop with an error after N instructions\n"
    "  --trace          print every executed instruction on standard error\n"
    "  --stats          print the number of executed instructions on standard error\n"
    "  --asm FILE       with PROG.pas: also write the assembly to FILE\n"
    "  --listing FILE   with PROG.pas: write the symbol table listing to FILE\n"
    "  --check          with PROG.pas: compile and explain, but do not run\n"
    "  --no-warnings    with PROG.pas: print no warnings\n"
    "  --unchecked      with PROG.pas: run without the checks of indexes, unset\n"
    "                   variables and results, and overflow\n"
    "  --as-defined     with PROG.pas: compile as minipas --as-defined does\n"
    "BYTES may end in K, M or G (powers of 1024).\n";

namespace {

// 64M gives 64 * 1048576 = 67108864. The conversion must use up the whole text, so a sign, a lone
// suffix, or a suffix where size_suffix is false makes it throw.
std::uint64_t number(std::string_view opt, std::string_view text, bool size_suffix) {
    std::uint64_t scale = 1;
    if (size_suffix && !text.empty()) {
        switch (text.back()) {
        case 'K': case 'k': scale = 1ull << 10; break;
        case 'M': case 'm': scale = 1ull << 20; break;
        case 'G': case 'g': scale = 1ull << 30; break;
        default: break;
        }
        if (scale != 1) text.remove_suffix(1);
    }
    std::uint64_t v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // Dividing the maximum by the scale tests for overflow before multiplying: with K the largest
    // v accepted is 18014398509481983.
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() ||
        v > std::numeric_limits<std::uint64_t>::max() / scale)
        throw stop{std::string(opt) + " needs a number, not '" + std::string(text) + "'"};
    return v * scale;
}

}  // namespace

options parse_options(int argc, const char* const* argv) {
    options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view value;
        bool has_value = false;
        if (arg.starts_with("--")) {
            // Only the first '=' splits, so --asm=a=b names the file a=b.
            if (auto eq = arg.find('='); eq != std::string_view::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                has_value = true;
            }
        }
        // Moves i past a separate value so that the loop does not take it for the next option or
        // the file. The next argument is accepted whatever it looks like, even when it starts with
        // a dash.
        auto take = [&]() {
            if (has_value) return value;
            if (i + 1 >= argc) throw stop{std::string(arg) + " needs a value"};
            return std::string_view(argv[++i]);
        };
        // The order of the branches matters: flags given a value are refused before the plain flag
        // branches, or --trace=1 would pass as --trace. A lone dash counts as a file name.
        if (arg == "--memory") o.config.memory = number(arg, take(), true);
        else if (arg == "--stack") o.config.stack = number(arg, take(), true);
        else if (arg == "--max-steps") o.config.max_steps = number(arg, take(), false);
        else if (arg == "--asm") o.asm_out = take();
        else if (arg == "--listing") o.listing_out = take();
        else if (has_value && (arg == "--trace" || arg == "--stats" || arg == "--help" || arg == "--check" ||
                               arg == "--no-warnings" || arg == "--unchecked" || arg == "--as-defined"))
            throw stop{std::string(arg) + " takes no value"};
        else if (arg == "--trace") o.trace = true;
        else if (arg == "--stats") o.stats = true;
        else if (arg == "--check") o.check = true;
        else if (arg == "--no-warnings") o.no_warnings = true;
        else if (arg == "--unchecked") o.unchecked = true;
        else if (arg == "--as-defined") o.as_defined = true;
        else if (arg == "--help" || arg == "-h") o.help = true;
        else if (arg.starts_with("-") && arg != "-") throw stop{"unknown option " + std::string(arg)};
        else if (!o.file.empty()) throw stop{"more than one file named"};
        else o.file = arg;
    }
    // A bad argument anywhere on the line has thrown before this point, even one that follows
    // --help.
    if (o.help) return o;
    if (o.file.empty()) throw stop{"no program named"};
    // source() looks only at the .pas ending, so these options are refused for any other file
    // name, whatever the file holds.
    if (!o.source() && (!o.asm_out.empty() || !o.listing_out.empty()))
        throw stop{"--asm and --listing need a PROG.pas to compile"};
    if (!o.source() && o.check) throw stop{"--check needs a PROG.pas to compile"};
    if (!o.source() && o.as_defined) throw stop{"--as-defined needs a PROG.pas to compile"};
    if (!o.asm_out.empty() && same_output(o.asm_out.c_str(), o.listing_out.c_str()))
        throw stop{"--asm and --listing name the same file"};
    // SP starts at the top of memory and must fit in a 4-byte integer.
    if (o.config.memory < 16 || o.config.memory > std::numeric_limits<std::int32_t>::max())
        throw stop{"--memory must be between 16 and 2147483647 bytes"};
    // Equal sizes pass: the stack may take up all of memory.
    if (o.config.stack > o.config.memory) throw stop{"--stack must not exceed --memory"};
    return o;
}

}  // namespace vm
