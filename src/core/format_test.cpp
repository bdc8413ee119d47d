// The shared report layout: framed title blocks in every style, repeated characters, grouped
// numbers and trimmed texts, and the internal errors that stop a bad request.
#include "core/format.h"
#include "core/titles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixture.h"

namespace synthor {
namespace {

const char kBanner[] = " * * * * * * * * *   I N T E R N A L    E R R O R  * * * * * * * * *";

std::string blanks(int count) { return std::string(static_cast<size_t>(count), ' '); }

// One frame line: an end character, blanks, the text, blanks and the other end character.
std::string framed(char first, int left, const std::string& text, int right, char last) {
  std::string line(1, first);
  line.append(blanks(left)).append(text).append(blanks(right)).push_back(last);
  return line;
}

// The lines of a text, split at each line end (the text ends with one).
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "text after the last line end";
  return lines;
}

class FormatTest : public testing::SynthorTest {
 protected:
  // What title_line writes to the standard output, and the count it returns.
  std::string title(std::string_view text, int style, bool date_line, int* lines = nullptr) {
    size_t before = host.captured_output().size();
    int count = title_line(s, host.standard_output(), text, style,
                           date_line ? "Created 2024.03.05 at 13:05:09" : "");
    if (lines != nullptr) *lines = count;
    return host.captured_output().substr(before);
  }
};

// Every style draws its own six characters; the date line goes between the title and the
// bottom frame and adds one to the count.
TEST_F(FormatTest, TitleLineDrawsEachStyleWithAndWithoutTheDateLine) {
  host.set_clock(1709643909);  // 2024-03-05 13:05:09
  start();
  struct Frame {
    int style;
    // Top-left, horizontal, top-right, side, bottom-left, bottom-right.
    std::string bytes;
  };
  const Frame kFrames[] = {
      {0, "\xDA\xC4\xBF\xB3\xC0\xD9"}, {1, "\xC9\xCD\xBB\xBA\xC8\xBC"},
      {2, "\xD6\xC4\xB7\xBA\xD3\xBD"}, {3, "\xD5\xCD\xB8\xB3\xD4\xBE"},
      {4, std::string(6, '\xB0')},     {5, std::string(6, '\xB1')},
      {6, std::string(6, '\xB2')},     {7, std::string(6, '\xDB')},
  };
  for (const Frame& frame : kFrames) {
    for (bool date_line : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "style " << frame.style << " date " << date_line);
      const std::string& f = frame.bytes;
      std::string run(77, f[1]);
      std::string expected = "\n";
      expected += framed(f[0], 0, run, 0, f[2]) + "\n";
      expected += framed(f[3], 37, "MID", 37, f[3]) + "\n";
      if (date_line) {
        expected += framed(f[3], 23, "Created 2024.03.05 at 13:05:09", 24, f[3]) + "\n";
      }
      expected += framed(f[4], 0, run, 0, f[5]) + "\n";
      int lines = 0;
      EXPECT_EQ(title("MID", frame.style, date_line, &lines), expected);
      EXPECT_EQ(lines, date_line ? 5 : 4);
    }
  }
  EXPECT_TRUE(rows().empty());
}

// The title line is always 79 wide; an even text gets its extra blank on the right, and 77
// characters fill the line between the sides.
TEST_F(FormatTest, TitleLineCentresTheText) {
  struct Case {
    std::string text;
    int left, right;
  };
  const Case kCases[] = {
      {"", 38, 39},
      {"A", 38, 38},
      {"AB", 37, 38},
      {"ABC", 37, 37},
      {"File Use Report", 31, 31},
      {std::string(75, 'x'), 1, 1},
      {std::string(76, 'x'), 0, 1},
      {std::string(77, 'x'), 0, 0},
      {std::string("A\0B", 3), 37, 37},  // a NUL byte is a character like any other
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE("length " + std::to_string(c.text.size()));
    std::vector<std::string> lines = lines_of(title(c.text, 0, false));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[2], framed('\xB3', c.left, c.text, c.right, '\xB3'));
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 79u);
  }
}

struct TitleFailure {
  size_t length;
  int style;
  std::string message;
};

void PrintTo(const TitleFailure& c, std::ostream* os) {
  *os << "length " << c.length << " style " << c.style;
}

class TitleLineFailureTest : public FormatTest,
                             public ::testing::WithParamInterface<TitleFailure> {};

// A bad request ends the run with level 2 before any of the block is written; the length is
// checked before the style.
TEST_P(TitleLineFailureTest, EndsTheRunBeforeWriting) {
  const TitleFailure& c = GetParam();
  std::string text(c.length, 'x');
  EXPECT_EQ(ends([&] { title_line(s, host.standard_output(), text, c.style); }), 2);
  EXPECT_EQ(rows(),
            (std::vector<std::string>{kBanner, "Occurred in function: title_line()", c.message}));
  EXPECT_EQ(host.captured_output(), "");
}

INSTANTIATE_TEST_SUITE_P(Requests, TitleLineFailureTest,
                         ::testing::Values(TitleFailure{78, 0, "text too long (78) max (77)"},
                                           TitleFailure{78, 8, "text too long (78) max (77)"},
                                           TitleFailure{5, 8, "style (8) out of bounds (0 - 7)"},
                                           TitleFailure{5, -1,
                                                        "style (-1) out of bounds (0 - 7)"}));

TEST_F(FormatTest, RepeatCharGivesThatManyCopiesUpToTheMessageLength) {
  EXPECT_EQ(repeat_char(s, '-', 0), "");
  EXPECT_EQ(repeat_char(s, '\xC4', 3), "\xC4\xC4\xC4");
  EXPECT_EQ(repeat_char(s, '\xFF', 8192), std::string(8192, '\xFF'));
  EXPECT_TRUE(rows().empty());
}

TEST_F(FormatTest, RepeatCharAboveTheMessageLengthEndsTheRun) {
  EXPECT_EQ(ends([&] { repeat_char(s, '-', 8193); }), 2);
  EXPECT_EQ(rows(),
            (std::vector<std::string>{kBanner, "Occurred in function: repeat_char()",
                                      "number (8193) greater than MAX_MESSAGE_LEN (8192)"}));
}

TEST(CommaNumberTest, GroupsDigitsInThreesFromTheRight) {
  struct Case {
    uint64_t number;
    std::string text;
  };
  const Case kCases[] = {
      {0, "0"},
      {100, "100"},
      {999, "999"},
      {1000, "1,000"},
      {12345, "12,345"},
      {123456, "123,456"},
      {1000000, "1,000,000"},
      {3145728000, "3,145,728,000"},
      {4294967295, "4,294,967,295"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(comma_number(c.number), c.text);
  }
}

TEST(TrimTextTest, StripsWhiteSpaceAtBothEnds) {
  struct Case {
    std::string text;
    std::string trimmed;
  };
  const Case kCases[] = {
      {"  a b  ", "a b"},
      {"   ", ""},
      {"", ""},
      {"x", "x"},
      {"\t\n\v\f\r x\r\n", "x"},
      {"a\tb", "a\tb"},
      // Only ASCII white space counts: a code page 437 byte stays.
      {"\xFFx\xFF", "\xFFx\xFF"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    EXPECT_EQ(trim_text(c.text), c.trimmed);
  }
}


}  // namespace
}  // namespace synthor
