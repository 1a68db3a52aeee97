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
    auto n = static_cast<std::size_t>(port::to_chars(buf, buf + 32, v) - buf);
    // Digits alone would read as an integer: a real must look like one.
    // Exponents, inf and nan already do.
    bool digits_only = true;
    for (std::size_t i = 0; i < n; ++i)
        if (!(buf[i] >= '0' && buf[i] <= '9') && buf[i] != '-') digits_only = false;
    if (digits_only) {
        buf[n++] = '.';
        buf[n++] = '0';
    }
    return n;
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
