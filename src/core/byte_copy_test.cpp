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

}  // namespace
}  // namespace synthor
