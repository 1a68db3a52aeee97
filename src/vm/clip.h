// Text from the program or its input quoted in an error line: a bad line or
// token may be megabytes long, and the error line stays one readable line.
#pragma once

#include <string>
#include <string_view>

namespace vm {

inline std::string clip(std::string_view text) {
    constexpr std::size_t most = 80;
    if (text.size() <= most) return std::string(text);
    return std::string(text.substr(0, most)) + "...";
}

}  // namespace vm
