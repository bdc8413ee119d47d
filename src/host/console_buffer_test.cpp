#include "host/console_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace synthor {
namespace {

// What a terminal keeps of a row of writes, and what a pipe keeps.
TEST(ConsoleBufferTest, OverwrittenProgressLinesAreDroppedOnATerminal) {
  struct Case {
    std::vector<std::string> writes;
    std::string terminal;
  };
  const Case cases[] = {
      {{"abc\r", "xyz\r"}, "xyz\r"},
      {{"abc\r", "wider\r"}, "wider\r"},
      // A narrower line leaves the end of the wider one on the screen: both stay.
      {{"abcdef\r", "xy\r"}, "abcdef\rxy\r"},
      {{"abcdef\r", "xy\r", "123456\r"}, "123456\r"},
      // The spinner between progress lines.
      {{"\xB1 12\r", "\xB2\r", "\xB2 34\r"}, "\xB2 34\r"},
      // A line that does not begin at the start of a line is kept, and so is what follows it.
      {{"Enter: ", "abc\r", "xyz\r"}, "Enter: abc\rxyz\r"},
      {{"done\n", "abc\r", "xyz\r"}, "done\nxyz\r"},
      // Lines with a line end or other control bytes are never dropped, nor what comes before.
      {{"abc\r", "x\n"}, "abc\rx\n"},
      {{"abc\r", "a\tb\r"}, "abc\ra\tb\r"},
      {{"abc\r", "\a"}, "abc\r\a"},
      {{"abc\r", "\a", "xyz\r"}, "abc\r\axyz\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.terminal);
    ConsoleBuffer terminal(true);
    ConsoleBuffer pipe(false);
    std::string all;
    for (const std::string& bytes : c.writes) {
      terminal.add(bytes, 0);
      pipe.add(bytes, 0);
      all += bytes;
    }
    EXPECT_EQ(terminal.held(), c.terminal);
    EXPECT_EQ(pipe.held(), all);
  }
}

// Bytes handed on are no longer held, so a later line never drops them.
TEST(ConsoleBufferTest, HandedOnBytesStay) {
  ConsoleBuffer buffer(true);
  buffer.add("abc\r", 0);
  buffer.handed_over(0);
  buffer.add("xyz\r", 0.01);
  buffer.add("123\r", 0.02);
  EXPECT_EQ(buffer.held(), "123\r");
}

TEST(ConsoleBufferTest, DueATenthOfASecondAfterTheLastHandOverOrWhenFull) {
  ConsoleBuffer buffer(false);
  EXPECT_TRUE(buffer.add("first", 2.0));  // nothing handed on yet
  buffer.handed_over(2.0);
  EXPECT_FALSE(buffer.add("a", 2.05));
  EXPECT_FALSE(buffer.add("b", 2.09));
  EXPECT_TRUE(buffer.add("c", 2.125));
  EXPECT_EQ(buffer.held(), "abc");
  buffer.handed_over(2.125);
  EXPECT_TRUE(buffer.add(std::string(ConsoleBuffer::kMaxHeld, 'x'), 2.13));
}

}  // namespace
}  // namespace synthor
