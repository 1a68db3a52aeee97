#include "symtab/numfmt.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "port/fpchars.h"

namespace {

// A whole number of at most six digits reads the same in every notation used
// here: written as an integer, it skips the general floating-point path,
// which would add 10% to the in-memory compile of a 100k-line program.
bool small_whole(double v) { return v > -1e6 && v < 1e6 && v == static_cast<double>(static_cast<int>(v)) && !(v == 0 && std::signbit(v)); }

std::size_t whole(double v, char* buf) {
    auto r = std::to_chars(buf, buf + 32, static_cast<int>(v));
    return static_cast<std::size_t>(r.ptr - buf);
}

}  // namespace

std::size_t format_g6(double v, char* buf) {
    if (small_whole(v)) return whole(v, buf);
    return static_cast<std::size_t>(port::to_chars(buf, buf + 32, v, 6) - buf);
}

std::size_t format_gexact(double v, char* buf) {
    if (small_whole(v)) return whole(v, buf);
    for (int digits = 6; digits < 17; ++digits) {
        std::size_t n = static_cast<std::size_t>(port::to_chars(buf, buf + 32, v, digits) - buf);
        double back = 0;
        auto b = port::from_chars(buf, buf + n, back);
        if (b.ec == std::errc() && (back == v || std::isnan(v))) return n;
    }
    return static_cast<std::size_t>(port::to_chars(buf, buf + 32, v, 17) - buf);
}

int trunc_to_int(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}
