#include "core/byte_copy.h"

#include <gtest/gtest.h>

#include <string>

namespace synthor {
namespace {

// Every length up to past the out-of-line ones: the bytes given and not one beside them.
TEST(ByteCopyTest, CopiesAndFillsExactlyTheBytesAsked) {
  std::string from;
  for (int i = 0; i < 80; ++i) from += static_cast<char>('!' + i);
  for (size_t count = 0; count <= 70; ++count) {
    SCOPED_TRACE(count);
    std::string copied(90, '.');
    copy_bytes(copied.data() + 5, from.data(), count);
    EXPECT_EQ(std::string(5, '.') + from.substr(0, count) + std::string(85 - count, '.'), copied);
    std::string filled(90, '.');
    fill_bytes(filled.data() + 5, ' ', count);
    EXPECT_EQ(std::string(5, '.') + std::string(count, ' ') + std::string(85 - count, '.'), filled);
  }
}

// Every length, with one byte changed in each place in turn and one beside the run.
TEST(ByteCopyTest, ComparesExactlyTheBytesAsked) {
  std::string a;
  for (int i = 0; i < 48; ++i) a += static_cast<char>('A' + i % 26);
  for (size_t count = 0; count <= 40; ++count) {
    SCOPED_TRACE(count);
    std::string b = a;
    b[count] = '#';  // beside the run: not compared
    EXPECT_TRUE(same_bytes(a.data(), b.data(), count));
    for (size_t at = 0; at < count; ++at) {
      std::string c = a;
      c[at] = '#';
      EXPECT_FALSE(same_bytes(a.data(), c.data(), count)) << at;
    }
  }
}

}  // namespace
}  // namespace synthor
