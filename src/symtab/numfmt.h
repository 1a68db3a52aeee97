// Number texts shared by the listing and the instruction lines.
#pragma once

#include <cstddef>

// Writes `v` as the default stream notation would (six significant digits,
// "%g" style, always a decimal point); returns the length.  `buf` needs 32 bytes.
std::size_t format_g6(double v, char* buf);

// Writes `v` as the fewest significant digits (at least six) that read back as
// exactly `v`, in the same general notation; returns the length.
std::size_t format_gexact(double v, char* buf);

// `v` truncated toward zero and clamped to the 32-bit range (not a number: 0).
int trunc_to_int(double v);
