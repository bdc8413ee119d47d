#include "datatypes/element_run.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

namespace synthor::element_run {
namespace {

// The digits of a number as std::to_chars writes them, after `pad` fill characters.
std::string expected(uint32_t value, uint32_t pad, char fill) {
  char digits[16];
  char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return std::string(pad, fill) + std::string(digits, end);
}

// A number of one to eight digits, after up to eight characters in all of fill, is written in
// one word: every digit in its place, the fill before it, at every number of digits and at
// both ends of each.
TEST(ShortDecimalTest, WritesTheDigitsAfterTheFillAtEveryLength) {
  uint32_t low = 0;  // the least number of `count` digits
  uint32_t high = 9;  // the greatest
  for (uint32_t count = 1; count <= 8; ++count) {
    for (uint32_t value : {low, low + 1, low + (high - low) / 2, high - 1, high}) {
      for (uint32_t pad = 0; pad + count <= 8; ++pad) {
        for (char fill : {'0', ' ', '*'}) {
          char out[32];
          std::memset(out, '#', sizeof out);
          put_short_decimal(value, count, pad, fill, out);
          EXPECT_EQ(std::string(out, pad + count), expected(value, pad, fill))
              << "value " << value << ", pad " << pad;
          EXPECT_EQ(out[8], '#') << "a write beyond the 8 bytes";
        }
      }
    }
    low = low == 0 ? 10 : low * 10;
    high = high * 10 + 9;
  }
}

}  // namespace
}  // namespace synthor::element_run
