#include "host/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace synthor {
namespace {

// The code point of one UTF-8 character of two or three bytes, or -1 when it is not one.
long code_point(std::string_view utf8) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(utf8[i]); };
  auto continuation = [&](size_t i) { return (byte(i) & 0xC0) == 0x80; };
  if (utf8.size() == 2 && (byte(0) & 0xE0) == 0xC0 && continuation(1)) {
    long value = ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    return value >= 0x80 ? value : -1;
  }
  if (utf8.size() == 3 && (byte(0) & 0xF0) == 0xE0 && continuation(1) && continuation(2)) {
    long value = ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    return value >= 0x800 ? value : -1;
  }
  return -1;
}

// Every high byte has its own well-formed character, and that character gives the byte back.
TEST(Cp437Test, HighBytesRoundTrip) {
  std::set<long> seen;
  for (int byte = 128; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    std::string_view utf8 = cp437_to_utf8(static_cast<unsigned char>(byte));
    long point = code_point(utf8);
    EXPECT_GT(point, 0);
    EXPECT_TRUE(seen.insert(point).second) << "code point used twice: " << point;
    EXPECT_EQ(utf8_to_cp437(utf8), byte);
  }
}

// Anchors at the ends of the table and for the frame and shade bytes the reports draw with.
TEST(Cp437Test, KnownCharacters) {
  const std::pair<char, long> cases[] = {
      {'\x80', 0x00C7},
      {'\x9E', 0x20A7},
      {cp437::kLightShade, 0x2591},
      {cp437::kDarkShade, 0x2593},
      {cp437::kVertical, 0x2502},
      {cp437::kHorizontal, 0x2500},
      {cp437::kTopLeft, 0x250C},
      {cp437::kBottomRight, 0x2518},
      {cp437::kDoubleTopLeft, 0x2554},
      {cp437::kDoubleVertical, 0x2551},
      {cp437::kFullBlock, 0x2588},
      {cp437::kRightGuillemet, 0x00BB},
      {'\xE1', 0x00DF},
      {'\xFA', 0x00B7},
      {'\xFF', 0x00A0},  // no-break space, not the plain blank
  };
  for (const auto& [byte, point] : cases) {
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(byte)));
    EXPECT_EQ(code_point(cp437_to_utf8(static_cast<unsigned char>(byte))), point);
  }
}

TEST(Cp437Test, TextKeepsAsciiAndTranslatesHighBytes) {
  EXPECT_EQ(cp437_to_utf8(std::string_view("A\xB3 \xC4\x7F\n")), "A\u2502 \u2500\x7F\n");
  EXPECT_EQ(cp437_to_utf8(std::string_view("")), "");
  EXPECT_EQ(cp437_to_utf8(static_cast<unsigned char>('A')), "");
  EXPECT_EQ(utf8_to_cp437("A"), -1);
  EXPECT_EQ(utf8_to_cp437(" "), -1);
  EXPECT_EQ(utf8_to_cp437("\u20AC"), -1);  // the euro sign is not in the code page
}

}  // namespace
}  // namespace synthor
