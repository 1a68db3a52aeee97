/*
 * Reads the command line in one pass from left to right, then applies the rules that involve
 * several options at once. Each argument is split into a name and an optional inline value, and
 * the matching branch fills one field of options, converting numbers through integer() and
 * seconds(). The first problem found throws usage_error, so a caller gets either a complete
 * options value or a message. The closing checks depend on their order: help returns first, then
 * --generate, then the rules for a comparison run.
 */
#include "check/options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace check {

// The defaults quoted here (10, 30, 10, check-failures) repeat the initialisers in struct options,
// so change both together.
const char* const usage_text =
    "usage: minipas-check [options] -- CANDIDATE...\n"
    "       minipas-check --generate --seed S [--only MODE]\n"
    "Runs CANDIDATE... NAME.pas out.asm and minipas on the same programs and reports\n"
    "where they differ: exit status, listing, error line, assembly.\n"
    "  --random N          also check N generated programs\n"
    "  --seed S            seed of the first generated program (default: from the clock)\n"
    "  --only MODE         generate only valid, fault or mutate programs\n"
    "  --no-bundled        leave out the examples and the compiler's cases\n"
    "  --program FILE      check FILE instead of the bundled programs (repeatable)\n"
    "  --timeout SECONDS   time limit of each run (default 10)\n"
    "  --shrink-time SECONDS  time to shrink each differing generated program (default 30, 0: none)\n"
    "  --shrink-count N    shrink the first N differing generated programs (default 10)\n"
    "  --max-failures N    stop after N differing programs\n"
    "  --failures DIR      where differing programs are saved (default check-failures)\n"
    "  --reference PATH    the minipas to compare with (default: the one beside minipas-check)\n"
    "  --as-defined        pass only what minipas --as-defined writes (default: that or\n"
    "                      minipas's safer form, where the two differ)\n"
    "  --safer             pass only what minipas writes in its safer form\n"
    "  --json              print the report as JSON\n"
    "  -j N                run N programs at a time (default: one per processor)\n"
    "  --generate          print the generated program of --seed S and --only MODE (default valid)\n"
    "Exit status: 0 when every program agrees, 1 when one differs, 2 for a bad command line.\n";

namespace {

// Both bounds are allowed values. The whole text has to be consumed: "12x" stops from_chars at the
// x and is refused, as are an empty text and a number too large for long long. The ranges passed
// by the callers also keep their casts to int and unsigned lossless.
long long integer(std::string_view opt, std::string_view text, long long low, long long high) {
    long long v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || v < low || v > high)
        throw usage_error{std::string(opt) + " needs a whole number from " + std::to_string(low) + " to " +
                          std::to_string(high) + ", not '" + std::string(text) + "'"};
    return v;
}

// strtod needs a terminated string, hence the copy of the view. It also accepts "inf" and "nan";
// NaN would pass every comparison below, so isfinite has to reject it.
double seconds(std::string_view opt, std::string_view text, bool zero_allowed) {
    std::string s(text);
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(v) || v < 0 || (v == 0 && !zero_allowed) || v > 1e6)
        throw usage_error{std::string(opt) + " needs a number of seconds, not '" + s + "'"};
    return v;
}

}  // namespace

// For the seed check near the end, --seed 4294967295 with --random 1 passes because 0 is
// subtracted from the limit, while --random 2 lowers the limit to 4294967294 and throws. The test
// for random > 0 comes first because 0 - 1 would turn into a huge unsigned number.
options parse_options(int argc, const char* const* argv) {
    options o;
    int i = 1;
    for (; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Stepping over "--" here leaves i at the first word of the candidate's command, whose own
        // dashes are then not read as options.
        if (arg == "--") {
            ++i;
            break;
        }
        std::string_view name = arg, value;
        bool has_value = false;
        // Splits at the first "=", so --program=a=b.pas names the file a=b.pas. Only -j may have
        // its value attached without "=", as in -j8.
        if (std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            has_value = true;
        } else if (arg.starts_with("-j") && arg.size() > 2) {
            name = "-j";
            value = arg.substr(2);
            has_value = true;
        }
        // Advances the loop's own i when the value is the next argument, so that argument is not
        // parsed again as an option; call it once per option. The next argument is taken even if
        // it begins with a dash. An inline value wins even when empty: --seed= does not reach for
        // the next argument.
        auto take = [&]() -> std::string_view {
            if (has_value) return value;
            if (i + 1 >= argc) throw usage_error{std::string(name) + " needs a value"};
            return argv[++i];
        };
        // Refuses forms such as --json=1, whose value would otherwise be dropped silently.
        auto flag = [&] {
            if (has_value) throw usage_error{std::string(name) + " takes no value"};
        };
        if (name == "--help" || name == "-h") {
            flag();
            o.help = true;
        }
        else if (name == "--json") {
            flag();
            o.json = true;
        }
        else if (name == "--generate") {
            flag();
            o.generate = true;
        }
        else if (name == "--as-defined" || name == "--safer") {
            flag();
            reference_form f = name == "--safer" ? reference_form::safer : reference_form::as_defined;
            // The value either doubles as "not chosen yet", so repeating the same flag is accepted
            // and only the opposite one throws.
            if (o.form != reference_form::either && o.form != f)
                throw usage_error{"--as-defined and --safer exclude each other"};
            o.form = f;
        }
        else if (name == "--no-bundled") {
            flag();
            o.bundled = false;
        }
        else if (name == "--random") o.random = static_cast<int>(integer(name, take(), 0, 100000000));
        else if (name == "--seed") o.seed = static_cast<unsigned>(integer(name, take(), 0, max_seed));
        else if (name == "--only") {
            std::string_view m = take();
            o.only = mode_from_name(m);
            if (!o.only) throw usage_error{"--only needs valid, fault or mutate, not '" + std::string(m) + "'"};
        } else if (name == "--program") o.files.emplace_back(take());
        else if (name == "--timeout") o.timeout_seconds = seconds(name, take(), false);
        else if (name == "--shrink-time") o.shrink_seconds = seconds(name, take(), true);
        else if (name == "--shrink-count") o.shrink_count = static_cast<int>(integer(name, take(), 0, 1000000));
        else if (name == "--max-failures") o.max_failures = static_cast<int>(integer(name, take(), 1, 100000000));
        else if (name == "--failures") o.failures_dir = std::string(take());
        else if (name == "--reference") o.reference = std::string(take());
        else if (name == "-j" || name == "--jobs") o.jobs = static_cast<int>(integer(name, take(), 1, 256));
        else throw usage_error{"unknown option " + std::string(arg)};
    }
    for (; i < argc; ++i) o.candidate.emplace_back(argv[i]);
    // Returns before the completeness checks, so --help works without a candidate. A bad option
    // anywhere before "--" has already thrown by now.
    if (o.help) return o;
    // Printing one program compares nothing, so this path skips the checks on the seed range and
    // the failures directory.
    if (o.generate) {
        if (!o.seed) throw usage_error{"--generate needs --seed"};
        if (!o.candidate.empty()) throw usage_error{"--generate runs no compiler"};
        return o;
    }
    if (o.candidate.empty()) throw usage_error{"no compiler to check: give its command after --"};
    // Program k has seed S+k: the last one must still be a seed, not wrap to 0.
    if (o.seed && o.random > 0 && *o.seed > max_seed - static_cast<unsigned>(o.random - 1))
        throw usage_error{"--seed " + std::to_string(*o.seed) + " with --random " + std::to_string(o.random) +
                          " needs seeds past " + std::to_string(max_seed)};
    // The default is not empty, so this happens only when an empty value was given, as in
    // --failures=.
    if (o.failures_dir.empty()) throw usage_error{"--failures needs a directory"};
    return o;
}

}  // namespace check
