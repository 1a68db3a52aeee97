// The machine's 4-byte integers in its little-endian memory, for the
// interpreter and for whoever reads a copy of that memory.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace vm {

inline std::uint32_t swap_if_big(std::uint32_t v) {
    if constexpr (std::endian::native == std::endian::big)
        v = (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
    return v;
}

inline std::int32_t load_int(const unsigned char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return static_cast<std::int32_t>(swap_if_big(v));
}

inline void store_int(unsigned char* p, std::int32_t v) {
    std::uint32_t u = swap_if_big(static_cast<std::uint32_t>(v));
    std::memcpy(p, &u, 4);
}

}  // namespace vm
