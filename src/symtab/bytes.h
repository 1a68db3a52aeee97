// Copying the short texts that make up most lines (names, mnemonics,
// numbers) without a library call: a call to memcpy costs more than the
// copy itself for a few bytes, 5% of the in-memory compile of a 100k-line
// program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Copies exactly n bytes from s to d; the ranges do not overlap.
inline void copy_bytes(char* d, const char* s, std::size_t n) {
    if (n >= 8 && n <= 16) {
        // Two words that overlap in the middle cover any length from 8 to 16.
        std::uint64_t a, b;
        std::memcpy(&a, s, 8);
        std::memcpy(&b, s + n - 8, 8);
        std::memcpy(d, &a, 8);
        std::memcpy(d + n - 8, &b, 8);
    } else if (n >= 4 && n < 8) {
        std::uint32_t a, b;
        std::memcpy(&a, s, 4);
        std::memcpy(&b, s + n - 4, 4);
        std::memcpy(d, &a, 4);
        std::memcpy(d + n - 4, &b, 4);
    } else if (n > 0 && n < 4) {
        d[0] = s[0];
        d[n / 2] = s[n / 2];
        d[n - 1] = s[n - 1];
    } else if (n > 16) {
        std::memcpy(d, s, n);
    }
}
