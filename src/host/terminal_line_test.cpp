// Progress lines on a terminal: each overwrites the last without leaving part of it behind,
// and the text that follows them starts on a blank line.
#include "host/terminal_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen.h"

namespace synthor {
namespace {

using Rows = std::vector<std::string>;

std::string shown(const std::vector<std::string>& writes, bool cleared = false) {
  TerminalLine line;
  std::string out;
  for (const std::string& bytes : writes) line.show(bytes, out);
  if (cleared) line.clear(out);
  return out;
}

TEST(TerminalLineTest, TheScreenShowsOnlyTheLastProgressLineAndTheTextAfterIt) {
  const std::string name = "\xDB C:\\WORK\\A_LONG_FOLDER\\PERSON.CSV \r";  // 36 columns
  struct Case {
    std::vector<std::string> writes;
    Rows screen;
  };
  const Case cases[] = {
      // A narrower progress line covers the end of the wider one.
      {{name, "\xB2          0         40   0 \r"}, {"\xB2          0         40   0"}},
      {{name, "\xB2\r"}, {"\xB2"}},
      {{"\xB2 abc\r", "\xDB wider line\r"}, {"\xDB wider line"}},
      // Text after a progress line starts on a blank line: no glyph or name is left.
      {{"\xDB\r", "\n\xD6\xC4\xB7\n"}, {"", "\xD6\xC4\xB7", ""}},
      {{name, "No errors detected\n"}, {"No errors detected", ""}},
      {{name, "  \nUsing STATUS file: X\n"}, {"", "Using STATUS file: X", ""}},
      {{name, " \r", "echo", "   ", "\n"}, {"echo", ""}},
      // Text of the program's own stays, progress lines written after it in its line too.
      {{"Enter: ", "abc\r"}, {"Enter: abc"}},
      {{"abc\n", "xy\r"}, {"abc", "xy"}},
      {{"abcdef\n", "\xB2\r", "ok\n"}, {"abcdef", "ok", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.writes));
    EXPECT_EQ(testing::screen_rows(shown(c.writes)), c.screen);
  }
}

// Only blanks are added, and only where a progress line would show through; a bell, a lone
// carriage return and the text of a fresh line pass as they are.
TEST(TerminalLineTest, AddsBlanksOnlyWhereAProgressLineWouldShowThrough) {
  struct Case {
    std::vector<std::string> writes;
    std::string bytes;
  };
  const Case cases[] = {
      {{"abcdef\r", "xy\r"}, "abcdef\rxy    \r"},
      {{"ab  \r", "x\r"}, "ab  \rx \r"},  // blanks at the end of a line show nothing
      {{"abc\r", "xyz\r"}, "abc\rxyz\r"},
      {{"abc\r", "done\n"}, "abc\r   \rdone\n"},
      {{"abc\r", "\a"}, "abc\r\a"},
      {{"abc\r", "\r"}, "abc\r\r"},
      {{"done\n", "x\n"}, "done\nx\n"},
      {{"a\tb\r", "x\r"}, "a\tb\rx        \r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.writes));
    EXPECT_EQ(shown(c.writes), c.bytes);
  }
}

// On a terminal 20 columns wide a progress line takes at most 19, and its blanks too.
TEST(TerminalLineTest, AProgressLineNeverRunsIntoTheNextRow) {
  TerminalLine line;
  line.set_columns(20);
  std::string out;
  line.show("\xDB C:\\WORK\\A_LONG_FOLDER\\PERSON.CSV \r", out);
  line.show("\xB2 12\r", out);
  line.show("Records\n", out);
  line.show("Program text that is wider than the screen\n", out);
  EXPECT_EQ(out, "\xDB C:\\WORK\\A_LONG_FO\r\xB2 12" + std::string(15, ' ') + "\r" +
                     std::string(4, ' ') +
                     "\rRecords\nProgram text that is wider than the screen\n");
}

TEST(TerminalLineTest, ClearBlanksTheProgressLineLeftAtTheEnd) {
  EXPECT_EQ(shown({"\xDB 12\r"}, true), "\xDB 12\r    \r");
  EXPECT_EQ(shown({"\xDB 12\r", "ok\n"}, true), "\xDB 12\r    \rok\n");
  EXPECT_EQ(shown({"Enter: "}, true), "Enter: ");
  TerminalLine line;
  std::string out;
  line.show("\xDB 12\r", out);
  line.line_ended();  // a line typed at the terminal
  line.clear(out);
  EXPECT_EQ(out, "\xDB 12\r");
}

}  // namespace
}  // namespace synthor
