// Real number text both ways: the fallback for libraries without the
// floating-point std::to_chars and std::from_chars, and whichever of the two
// the build picked.  Built natively (where the pick is the library's) and for
// the browser (where it is the fallback), with no test framework so that both
// builds run the same file.
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "port/fpchars.h"

namespace {

int failures = 0;

void expect(const std::string& what, const std::string& got, const std::string& want) {
    if (got == want) return;
    ++failures;
    std::printf("FAIL %s: got \"%s\", want \"%s\"\n", what.c_str(), got.c_str(), want.c_str());
}

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

struct shortest_case {
    double v;
    const char* text;
};
// The fewest digits that read back; plain notation unless the exponent form
// is strictly shorter.
const shortest_case shortest[] = {
    {0.1, "0.1"},           {2.5, "2.5"},
    {100, "100"},           {1500, "1500"},
    {1234567, "1234567"},   {123456789012.0, "123456789012"},
    {1e15, "1e+15"},        {1e21, "1e+21"},
    {1.23e22, "1.23e+22"},  {0.001, "0.001"},
    {1e-5, "1e-05"},        {0.00015, "0.00015"},
    {-0.0, "-0"},           {0, "0"},
    {-2.75, "-2.75"},       {1.0 / 3, "0.3333333333333333"},
    {0.1 + 0.2, "0.30000000000000004"},
    {5e-324, "5e-324"},     {1.7976931348623157e308, "1.7976931348623157e+308"},
    {inf, "inf"},           {-inf, "-inf"},
    {nan, "nan"},           {-nan, "-nan"},  // as the library's; the machine prints both as nan
};

struct general_case {
    double v;
    int precision;
    const char* text;
};
// As "%.*g": rounded to the digits asked for, trailing zeros dropped.
const general_case general[] = {
    {1234567, 6, "1.23457e+06"}, {0.1234567, 6, "0.123457"}, {100, 6, "100"},
    {0.0001, 6, "0.0001"},       {0.00001, 6, "1e-05"},      {2.5, 1, "2"},
    {3.5, 1, "4"},               {1e21, 17, "1e+21"},        {0.1, 17, "0.10000000000000001"},
    {-inf, 6, "-inf"},
};

struct parse_case {
    const char* text;
    int used;       // characters taken; 0 when refused
    bool range;     // out of range
    double v;
};
const parse_case parses[] = {
    {"2.5", 3, false, 2.5},     {"-.5", 3, false, -0.5},      {"7.", 2, false, 7},
    {"1e", 1, false, 1},        {"1e+", 1, false, 1},         {"12abc", 2, false, 12},
    {"0x10", 1, false, 0},      {"1E3", 3, false, 1000},      {"25e-1x", 5, false, 2.5},
    {"0e400", 5, false, 0},     {"1e400", 5, true, 0},        {"-1e-400", 7, true, 0},
    {"inf", 3, false, inf},     {"-INFINITY", 9, false, -inf}, {"infin", 3, false, inf},
    {"nan(abc)", 8, false, nan}, {"nan(", 3, false, nan},      {".", 0, false, 0},
    {"+1", 0, false, 0},        {" 1", 0, false, 0},          {"", 0, false, 0},
};

template <typename Parse>
void check_parse(const std::string& name, Parse parse) {
    for (const parse_case& c : parses) {
        std::string text = c.text;
        double v = -99;
        auto r = parse(text.data(), text.data() + text.size(), v);
        std::string what = name + " from \"" + text + "\"";
        bool refused = c.used == 0;
        expect(what + " refused", r.ec == std::errc::invalid_argument ? "yes" : "no", refused ? "yes" : "no");
        expect(what + " out of range", r.ec == std::errc::result_out_of_range ? "yes" : "no",
               c.range ? "yes" : "no");
        if (refused || c.range) continue;
        expect(what + " length", std::to_string(r.ptr - text.data()), std::to_string(c.used));
        bool same = std::isnan(c.v) ? std::isnan(v) : v == c.v && std::signbit(v) == std::signbit(c.v);
        expect(what + " value", same ? "same" : "differs", "same");
    }
}

template <typename Shortest, typename General, typename Parse>
void check(const std::string& name, Shortest to_shortest, General to_general, Parse parse) {
    char buf[64];
    for (const shortest_case& c : shortest)
        expect(name + " shortest " + c.text, std::string(buf, to_shortest(buf, buf + sizeof buf, c.v)), c.text);
    for (const general_case& c : general)
        expect(name + " general " + c.text,
               std::string(buf, to_general(buf, buf + sizeof buf, c.v, c.precision)), c.text);
    check_parse(name, parse);
}

}  // namespace

int main() {
    using shortest_fn = char* (*)(char*, char*, double);
    using general_fn = char* (*)(char*, char*, double, int);
    check("fallback", static_cast<shortest_fn>(port::fallback::to_chars),
          static_cast<general_fn>(port::fallback::to_chars), port::fallback::from_chars);
    check("chosen", static_cast<shortest_fn>(port::to_chars), static_cast<general_fn>(port::to_chars),
          port::from_chars);
    if (failures == 0) std::printf("all real number texts as expected\n");
    return failures == 0 ? 0 : 1;
}
