// Text from the program or its input quoted in an error line: a bad line or
// token may be megabytes long, or hold control bytes, and the error line
// stays one readable line.
#pragma once

#include <string>
#include <string_view>

namespace vm {

// The first 80 bytes, and "..." after them when there are more; a control
// byte (below 32, or 127) is written as \xHH.
inline std::string clip(std::string_view text) {
    constexpr std::size_t most = 80;
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < most; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 32 || c == 127) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (text.size() > most) out += "...";
    return out;
}

}  // namespace vm
