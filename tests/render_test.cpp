/*
 * Checks the text conversions on literal strings: carriage return cases run through a table, and
 * NUL bytes go through render, unrender and expand_repeats together.
 */
#include "render.h"

#include <gtest/gtest.h>

namespace synthor::testing {
namespace {

TEST(CollapseOverwrittenTest, KeepsOnlyWhatNoLaterTextOverwrites) {
  struct Row {
    std::string bytes;
    std::string expected;
  };
  const Row rows[] = {
      {"", ""},
      {"no return\n", "no return\n"},
      {"12\r34\r56\n", "56\n"},
      {"ab\rcd\r\n", "cd\r\n"},
      {"a\r\rb", "b"},
      {"a\r", "a\r"},
      {"x\r\n\ry\n", "x\r\ny\n"},
      {"  C:\\WORK\\DEF.DEF   \r\xB2\r\xB2\r   \rNo errors detected\n", "No errors detected\n"},
      {"title\n  NAME \r\xB2\r\n\xDA-\n", "title\n\xB2\r\n\xDA-\n"},
  };
  for (const Row& row : rows) {
    // render makes the carriage returns of a failing row visible in the message.
    SCOPED_TRACE(render(row.bytes));
    EXPECT_EQ(row.expected, collapse_overwritten(row.bytes));
  }
}

TEST(RenderTest, NulBytesAreControlPicturesBothWays) {
  // The explicit length keeps the NULs; without it the string would end after "A".
  std::string bytes("A\0B\n\0\0", 6);
  EXPECT_EQ("A␀B\n␀␀⌁\n", render(bytes));
  EXPECT_EQ(bytes, unrender(render(bytes)));
  EXPECT_EQ(std::string(3, '\0'), unrender(expand_repeats("{{3*␀}}⌁\n")));
}

}  // namespace
}  // namespace synthor::testing
