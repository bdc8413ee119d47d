#pragma once
// Numbers written in the number types N (decimal), H (hexadecimal), O (octal), B (binary) and
// T (letters, A being the zero digit), optionally filled on the left with blanks (S) or zero
// digits (Z). Shared by the INTEGER and COUNT types.
#include <cstdint>
#include <string>

#include "datatypes/registry.h"

namespace synthor {

struct Synthor;

inline constexpr char kNoFill = ' ';

// A fill wider than this only adds fill characters beyond the 255 that an element keeps, so
// the types build no wider a number (a 32-bit value has at most 32 digits).
inline constexpr int32_t kWidestFill = static_cast<int32_t>(kMaxElementValue) + 32;

// Writes the value into `out`; false after recording an unknown type or fill letter (then
// `out` is empty). A negative value is written as the zero digit; digits longer than the
// width are not cut.
bool numeric_text(Synthor& s, int32_t value, char type, char fill, int32_t width,
                  std::string& out);

}  // namespace synthor
