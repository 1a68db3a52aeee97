#include "vm/numio.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "port/fpchars.h"

namespace vm {

std::size_t format_real(double v, char* buf) {
    // A NaN's sign means nothing, and x86 sets it on the NaN it computes.
    if (std::isnan(v)) {
        std::memcpy(buf, "nan", 3);
        return 3;
    }
    if (std::isinf(v)) {
        std::memcpy(buf, v < 0 ? "-inf" : "inf", v < 0 ? 4 : 3);
        return v < 0 ? 4 : 3;
    }
    // The shortest digits as [-]d[.ddd]e±X: take digits and exponent apart.
    char sci[40];
    char* end = port::to_chars_scientific(sci, sci + sizeof sci, v);
    const char* p = sci;
    std::size_t n = 0;
    if (*p == '-') buf[n++] = *p++;
    char digits[24];
    std::size_t len = 0;
    for (; p != end && *p != 'e'; ++p)
        if (*p != '.') digits[len++] = *p;
    const char* exp_text = p;
    int exp = 0;
    std::from_chars(p + 1 + (p[1] == '+'), end, exp);
    double mag = std::fabs(v);
    if (mag != 0 && (mag < 1e-4 || mag >= 1e16)) {
        // Too many zeros to read in fixed notation: keep the exponent form.
        buf[n++] = digits[0];
        if (len > 1) {
            buf[n++] = '.';
            std::memcpy(buf + n, digits + 1, len - 1);
            n += len - 1;
        }
        std::memcpy(buf + n, exp_text, static_cast<std::size_t>(end - exp_text));
        return n + static_cast<std::size_t>(end - exp_text);
    }
    // Fixed notation, always with a fraction so that a real reads as one.
    if (exp < 0) {
        buf[n++] = '0';
        buf[n++] = '.';
        for (int i = -1; i > exp; --i) buf[n++] = '0';
        std::memcpy(buf + n, digits, len);
        return n + len;
    }
    auto whole = static_cast<std::size_t>(exp) + 1;
    for (std::size_t i = 0; i < whole; ++i) buf[n++] = i < len ? digits[i] : '0';
    buf[n++] = '.';
    if (len <= whole) {
        buf[n++] = '0';
        return n;
    }
    std::memcpy(buf + n, digits + whole, len - whole);
    return n + len - whole;
}

bool parse_input_int(const std::string& token, std::int32_t& out) {
    const char* p = token.data();
    const char* end = p + token.size();
    if (p != end && *p == '+') ++p;
    if (p == end || *p == '+') return false;
    auto r = std::from_chars(p, end, out);
    return r.ec == std::errc() && r.ptr == end;
}

bool parse_input_real(const std::string& token, double& out) {
    const char* p = token.data();
    const char* end = p + token.size();
    if (p != end && *p == '+') ++p;
    if (p == end || *p == '+' || (*p == '-' && p != token.data())) return false;
    auto r = port::from_chars(p, end, out);
    return r.ec == std::errc() && r.ptr == end;
}

}  // namespace vm
