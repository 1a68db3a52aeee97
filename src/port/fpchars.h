// Real numbers to and from text, as std::to_chars and std::from_chars do.
// A standard library without their floating-point forms (Emscripten's, for
// the browser build) gets the fallback below, built on the C library; both
// the compiler and the machine go through here.
#pragma once

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace port {

namespace fallback {

inline char* copy(char* first, char* last, const char* s, std::size_t n) {
    if (n > static_cast<std::size_t>(last - first)) n = static_cast<std::size_t>(last - first);
    std::memcpy(first, s, n);
    return first + n;
}

// The C library's own text for infinities and NaN matches the C++ one.
inline char* special(char* first, char* last, double v) {
    const char* s = std::isnan(v) ? (std::signbit(v) ? "-nan" : "nan") : (v < 0 ? "-inf" : "inf");
    return copy(first, last, s, std::strlen(s));
}

// "%.*g": at most `precision` significant digits, trailing zeros dropped.
inline char* to_chars(char* first, char* last, double v, int precision) {
    if (!std::isfinite(v)) return special(first, last, v);
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%.*g", precision, v);
    return copy(first, last, buf, static_cast<std::size_t>(n));
}

// The fewest significant digits that read back as `v`, in exponent
// notation: [-]d[.ddd]e±XX.
inline char* to_chars_scientific(char* first, char* last, double v) {
    if (!std::isfinite(v)) return special(first, last, v);
    char sci[64];
    for (int p = 0; p < 17; ++p) {
        std::snprintf(sci, sizeof sci, "%.*e", p, v);
        if (std::strtod(sci, nullptr) == v) break;
    }
    return copy(first, last, sci, std::strlen(sci));
}

// The fewest significant digits that read back as `v`, written in plain or
// exponent notation, whichever is shorter (plain on a tie).
inline char* to_chars(char* first, char* last, double v) {
    if (!std::isfinite(v)) return special(first, last, v);
    char sci[64];
    *to_chars_scientific(sci, sci + sizeof sci - 1, v) = '\0';
    // sci is [-]d[.ddd]e±XX: take the digits and the exponent apart.
    std::string digits;
    const char* p = sci;
    bool negative = *p == '-';
    if (negative) ++p;
    for (; *p != 'e'; ++p)
        if (*p != '.') digits += *p;
    int exp = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string plain(negative ? 1 : 0, '-');
    std::size_t len = digits.size();
    if (exp < 0) {
        plain.append("0.").append(static_cast<std::size_t>(-exp - 1), '0').append(digits);
    } else if (static_cast<std::size_t>(exp) + 1 >= len) {
        plain.append(digits).append(static_cast<std::size_t>(exp) + 1 - len, '0');
    } else {
        plain.append(digits, 0, static_cast<std::size_t>(exp) + 1).append(1, '.');
        plain.append(digits, static_cast<std::size_t>(exp) + 1);
    }
    std::string expo(negative ? 1 : 0, '-');
    expo.append(1, digits[0]);
    if (len > 1) expo.append(1, '.').append(digits, 1);
    char tail[16];
    int n = std::snprintf(tail, sizeof tail, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
    expo.append(tail, static_cast<std::size_t>(n));
    const std::string& best = plain.size() <= expo.size() ? plain : expo;
    return copy(first, last, best.data(), best.size());
}

inline bool starts_nocase(const char* first, const char* last, const char* word) {
    for (; *word; ++word, ++first)
        if (first == last || (*first | 0x20) != *word) return false;
    return true;
}

// The general format: [-]digits[.digits][e[±]digits], or inf, infinity, nan,
// nan(...) in any case; no leading '+', blank or hexadecimal form.
inline std::from_chars_result from_chars(const char* first, const char* last, double& value) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    const char* end = nullptr;
    bool nonzero = false;
    if (starts_nocase(p, last, "infinity")) {
        end = p + 8;
    } else if (starts_nocase(p, last, "inf")) {
        end = p + 3;
    } else if (starts_nocase(p, last, "nan")) {
        end = p + 3;
        const char* q = end;
        if (q != last && *q == '(') {
            ++q;
            while (q != last && (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_')) ++q;
            if (q != last && *q == ')') end = q + 1;
        }
    } else {
        const char* q = p;
        int count = 0;
        for (; q != last && *q >= '0' && *q <= '9'; ++q, ++count) nonzero |= *q != '0';
        if (q != last && *q == '.')
            for (++q; q != last && *q >= '0' && *q <= '9'; ++q, ++count) nonzero |= *q != '0';
        if (count == 0) return {first, std::errc::invalid_argument};
        end = q;
        if (q != last && (*q == 'e' || *q == 'E')) {
            ++q;
            if (q != last && (*q == '+' || *q == '-')) ++q;
            if (q != last && *q >= '0' && *q <= '9') {
                while (q != last && *q >= '0' && *q <= '9') ++q;
                end = q;
            }
        }
    }
    std::string text(first, end);
    double v = std::strtod(text.c_str(), nullptr);
    bool finite_text = std::isdigit(static_cast<unsigned char>(*p)) || *p == '.';
    if (finite_text && (std::isinf(v) || (v == 0 && nonzero))) return {end, std::errc::result_out_of_range};
    value = v;
    return {end, std::errc()};
}

}  // namespace fallback

#if defined(__cpp_lib_to_chars)

inline char* to_chars(char* first, char* last, double v) { return std::to_chars(first, last, v).ptr; }
inline char* to_chars_scientific(char* first, char* last, double v) {
    return std::to_chars(first, last, v, std::chars_format::scientific).ptr;
}
inline char* to_chars(char* first, char* last, double v, int precision) {
    return std::to_chars(first, last, v, std::chars_format::general, precision).ptr;
}
inline std::from_chars_result from_chars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value, std::chars_format::general);
}

#else

using fallback::from_chars;
using fallback::to_chars;
using fallback::to_chars_scientific;

#endif

}  // namespace port
