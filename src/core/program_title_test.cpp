// The start-up title block and the elapsed time of the closing summary.
#include "core/program_title.h"

#include <gtest/gtest.h>

#include <string>

#include "fixture.h"

namespace synthor {
namespace {

using ProgramTitleTest = testing::SynthorTest;

TEST_F(ProgramTitleTest, WritesTheVersionTitleInStyleTwo) {
  // The rule is as wide as the text row inside its frame: 26 blanks, 24 characters of title and 27
  // blanks make 77, the odd blank going right.
  std::string rule(77, '\xC4');
  EXPECT_EQ(program_title(s, host.standard_output()), 4);
  EXPECT_EQ(host.captured_output(), "\n\xD6" + rule + "\xB7\n\xBA" + std::string(26, ' ') +
                                        "Synthor - (version 1.01)" + std::string(27, ' ') +
                                        "\xBA\n\xD3" + rule + "\xBD\n");
}

TEST(ElapsedTimeTextTest, WritesHoursMinutesAndSeconds) {
  struct Case {
    double seconds;
    std::string text;
  };
  // The cases sit on both sides of each carry: 59 and 60, 3599 and 3600. 359999 is 99 * 3600 + 59
  // * 60 + 59, the last value with two-digit hours.
  const Case kCases[] = {
      {0, "0:00:00"},    {59, "0:00:59"},   {60, "0:01:00"},      {3599, "0:59:59"},
      {3600, "1:00:00"}, {3725, "1:02:05"}, {359999, "99:59:59"}, {360000, "100:00:00"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(elapsed_time_text(c.seconds), c.text);
  }
}

}  // namespace
}  // namespace synthor
