// port::bit_cast, the fallback and whichever the build picked, on the
// casts the machine makes between a double and its 64 bits.  Built natively
// and for the browser, with no test framework so that both run this file.
#include <cstdint>
#include <cstdio>

#include "port/bits.h"

namespace {

int failures = 0;

void expect(const char* what, bool ok) {
    if (ok) return;
    ++failures;
    std::printf("FAIL %s\n", what);
}

}  // namespace

int main() {
    // IEEE 754: sign, 11 exponent bits biased by 1023, 52 fraction bits.
    const std::uint64_t minus_two_and_a_half = 0xC004000000000000;
    expect("fallback to bits", port::fallback::bit_cast<std::uint64_t>(-2.5) == minus_two_and_a_half);
    expect("fallback to double", port::fallback::bit_cast<double>(minus_two_and_a_half) == -2.5);
    expect("chosen to bits", port::bit_cast<std::uint64_t>(1.0) == 0x3FF0000000000000);
    expect("chosen to double", port::bit_cast<double>(std::uint64_t{0x3FF0000000000000}) == 1.0);
    if (failures == 0) std::printf("bit casts as expected\n");
    return failures == 0 ? 0 : 1;
}
