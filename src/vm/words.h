// The machine's 4-byte integers and 8-byte reals in its little-endian
// memory, for the interpreter and for whoever reads that memory.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "port/bits.h"

namespace vm {

inline std::uint32_t swap_if_big(std::uint32_t v) {
    // Settled at compile time: a little-endian host returns v unchanged, a big-endian one turns
    // 0x01020304 into 0x04030201.
    if constexpr (std::endian::native == std::endian::big)
        v = (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
    return v;
}

inline std::int32_t load_int(const unsigned char* p) {
    std::uint32_t v;
    // Copying bytes lets p have any alignment, which a cast to an integer pointer would not.
    std::memcpy(&v, p, 4);
    return static_cast<std::int32_t>(swap_if_big(v));
}

inline void store_int(unsigned char* p, std::int32_t v) {
    // The cast also picks the 4-byte overload; a signed argument would be ambiguous between the
    // two.
    std::uint32_t u = swap_if_big(static_cast<std::uint32_t>(v));
    std::memcpy(p, &u, 4);
}

inline std::uint64_t swap_if_big(std::uint64_t v) {
    // Each half is reversed and the halves trade places: the low half 0x05060708 becomes the high
    // half 0x08070605.
    if constexpr (std::endian::native == std::endian::big)
        v = (std::uint64_t{swap_if_big(static_cast<std::uint32_t>(v))} << 32) |
            swap_if_big(static_cast<std::uint32_t>(v >> 32));
    return v;
}

inline double load_real(const unsigned char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return port::bit_cast<double>(swap_if_big(v));
}

inline void store_real(unsigned char* p, double d) {
    std::uint64_t u = swap_if_big(port::bit_cast<std::uint64_t>(d));
    std::memcpy(p, &u, 8);
}

}  // namespace vm
