#include "symtab/numfmt.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

std::size_t format_g6(double v, char* buf) {
    auto r = std::to_chars(buf, buf + 32, v, std::chars_format::general, 6);
    return static_cast<std::size_t>(r.ptr - buf);
}

std::size_t format_gexact(double v, char* buf) {
    for (int digits = 6; digits < 17; ++digits) {
        auto r = std::to_chars(buf, buf + 32, v, std::chars_format::general, digits);
        std::size_t n = static_cast<std::size_t>(r.ptr - buf);
        double back = 0;
        auto b = std::from_chars(buf, buf + n, back);
        if (b.ec == std::errc() && (back == v || std::isnan(v))) return n;
    }
    auto r = std::to_chars(buf, buf + 32, v, std::chars_format::general, 17);
    return static_cast<std::size_t>(r.ptr - buf);
}

int trunc_to_int(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}
