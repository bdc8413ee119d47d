/*
 * Checks numeric_text directly, without drawing or cutting. One table covers accepted letters with
 * the exact text for each base, fill and width; the other covers refused letters with the single
 * message each must record. Both start from a non-empty output string, so text left over from
 * before would show.
 */
#include "datatypes/numeric_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"

namespace synthor {
namespace {

using NumericTextTest = testing::SynthorTest;

TEST_F(NumericTextTest, WritesTheValueInItsBaseAndFillsOnTheLeft) {
  struct Case {
    int32_t value;
    char type;
    char fill;
    int32_t width;
    std::string text;
  };
  // 701 is 1 * 676 + 0 * 26 + 25, hence BAZ. The last three cases have a width equal to, below or
  // far under the digit count, where no fill is added and no digit is lost.
  const Case cases[] = {
      {0, 'N', kNoFill, 0, "0"},
      {42, 'N', kNoFill, 5, "42"},
      {2147483647, 'N', kNoFill, 0, "2147483647"},
      {255, 'H', kNoFill, 0, "FF"},
      {2147483647, 'H', kNoFill, 0, "7FFFFFFF"},
      {8, 'O', kNoFill, 0, "10"},
      {5, 'B', kNoFill, 0, "101"},
      {2147483647, 'B', kNoFill, 0, std::string(31, '1')},
      {0, 'T', kNoFill, 0, "A"},
      {25, 'T', kNoFill, 0, "Z"},
      {26, 'T', kNoFill, 0, "BA"},
      {701, 'T', kNoFill, 0, "BAZ"},
      {-5, 'N', kNoFill, 0, "0"},
      {-2147483647 - 1, 'H', kNoFill, 0, "0"},
      {-1, 'T', 'Z', 3, "AAA"},
      {42, 'N', 'Z', 4, "0042"},
      {42, 'N', 'S', 4, "  42"},
      {0, 'T', 'Z', 3, "AAA"},
      {10, 'B', 'Z', 6, "001010"},
      {255, 'H', 'S', 2, "FF"},
      {12345, 'N', 'Z', 3, "12345"},
      {12345, 'N', 'S', -4, "12345"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.value << " " << c.type << " '" << c.fill << "' " << c.width);
    std::string out = "old";
    EXPECT_TRUE(numeric_text(s, c.value, c.type, c.fill, c.width, out));
    EXPECT_EQ(out, c.text);
  }
  // Looked at once after the loop, since a message from any case would remain in the rows.
  EXPECT_EQ(rows(), std::vector<std::string>{});
}

TEST_F(NumericTextTest, RecordsAnUnknownTypeOrFillLetter) {
  struct Case {
    char type;
    char fill;
    std::string message;
  };
  // Letters are case-sensitive: n and z are refused although N and Z are valid.
  const Case cases[] = {
      {'X', kNoFill, "Unknown number type: X"},
      {'n', 'Z', "Unknown number type: n"},
      {'X', 'Q', "Unknown number type: X"},
      {'N', 'Q', "Fill must be 'S' or 'Z', found: Q"},
      {'T', 'z', "Fill must be 'S' or 'Z', found: z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.type) + c.fill);
    // Emptied for each case, so that the comparison sees this case's message alone.
    s.errors.rows.fill("");
    std::string out = "old";
    EXPECT_FALSE(numeric_text(s, 7, c.type, c.fill, 4, out));
    EXPECT_EQ(out, "");
    EXPECT_EQ(rows(), std::vector<std::string>{c.message});
  }
}

}  // namespace
}  // namespace synthor
