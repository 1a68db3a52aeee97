// std::bit_cast where the library has it, and the same by copying where it
// does not (Emscripten's, for the browser build).  The fallback is always
// compiled, so that the native tests can call it too.
#pragma once

#include <bit>
#include <cstring>
#include <type_traits>

namespace port {

namespace fallback {

template <typename To, typename From>
    requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>)
To bit_cast(const From& from) {
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

}  // namespace fallback

#if defined(__cpp_lib_bit_cast)
using std::bit_cast;
#else
using fallback::bit_cast;
#endif

}  // namespace port
