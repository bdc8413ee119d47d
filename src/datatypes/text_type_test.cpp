#include <gtest/gtest.h>

#include <string>

#include "core/run_state.h"
#include "datatypes/datatype_state.h"
#include "datatypes/registry.h"
#include "fixture.h"
#include "language/settings_state.h"

namespace synthor::testing {
namespace {

// The generator's state after `draws` draws from `seed`.
uint32_t state_after(uint32_t seed, int draws) {
  for (int i = 0; i < draws; ++i) seed = seed * 22695477u + 1u;
  return seed;
}

std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

class TextTypeTest : public SynthorTest {
 protected:
  void SetUp() override { start(); }

  std::string ask(const std::string& params, int request, int length) {
    return std::string(field_data_request(s, kTextType - 1, params, request, length));
  }
};

// Draws from seed 1: 346, 130, 10982, 1090, 11656, 7117, 17595, 6415, 22948, 31126, 9004,
// 14558, 3571, 22879, 18492, 1360. From seed 8: 2770, 31389, 21409, 30152, 20081, 8112, 25405,
// 26457, 7610, 22833, 17991. From seed 28: 9696, 27075.
TEST_F(TextTypeTest, AnswersFollowTheDrawsOfLengthAndCharacters) {
  struct Row {
    const char* params;
    int request;
    int length;
    uint32_t seed;
    std::string answer;
    int draws;
  };
  const Row table[] = {
      // Length 2 + 346 % 7 = 5; letters at 130 % 52 = 26, 10, 50, 8 and 45.
      {"8;ALPHA;M", kValue, 20, 1, "NFZEw", 6},
      {"8;ALPHA;U", kValue, 20, 1, "NFZEW", 6},
      {"8;ALPHA;L", kValue, 20, 1, "nfzew", 6},
      // 130 % 62 = 6, 10982 % 62 = 8, 36, 0 and 49.
      {"8;ALPHANUM;M", kValue, 20, 1, "2D71U", 6},
      // Length 1 + 9696 % 4 = 1; the character 32 + 27075 % 95 = 32, a blank.
      {"4;FREE;M", kValue, 20, 28, " ", 2},
      // Length 1 + 2770 % 6 = 5. An odd first wish is a consonant (21409 % 20 = 9, m), then a
      // consonant (c); after two consonants a vowel (a), a vowel (a), and after two vowels the
      // odd wish is a consonant (17991 % 20 = 11, p).
      {"6;NAME;M", kValue, 20, 8, "Mcaap", 11},
      // Length 0 + 346 % 2 = 0 counts as 1: one consonant, 10982 % 20 = 2.
      {"1;NAME;U", kValue, 20, 1, "D", 3},
      // No size: the width is the length 20, the length 5 + 346 % 16 = 15.
      {";ALPHA;U", kValue, 20, 1, "NFZEWJJIPEZRZQE", 16},
      // A literal text type draws only its length.
      {"10;\"abc\";U;\"-\"", kValue, 20, 1, "ABC-------", 1},
      {"10;\"abc\";M;\"xy\"", kValue, 20, 1, "abcxyxyxyx", 1},
      {"5;\"AbC\";L", kValue, 20, 1, "abc", 1},
      {"2;\"abc\";M;\"x\"", kValue, 20, 1, "ab", 1},
      // An empty pad text fills nothing: length 2 + 346 % 9 = 6.
      {"10;ALPHA;U;\"\"", kValue, 20, 1, "NFZEWJ", 7},
      // A pad text fills at most to 255 characters.
      {"300;\"a\";M;\"bc\"", kValue, 300, 1, "a" + repeated("bc", 127), 1},
      // A width of 0: the length is 0 without a draw, so 1, and the value is cut to nothing.
      {"0;ALPHA;U", kValue, 20, 1, "", 1},
      {"-4;ALPHA;U", kValue, 20, 1, "", 2},
      {"8;ALPHA;U", kCheck, 20, 1, "e0", 6},
      {"8;ALPHA;U", kSize, 20, 1, "8", 6},
      {";ALPHA;U", kSize, 20, 1, "-1", 16},
      // An unknown text type is refused after the length draw, an unknown case letter after
      // the characters (length 1 + 346 % 5 = 2).
      {"5;WORDS;U", kValue, 20, 1, "e2", 1},
      {"5;ALPHA;X", kValue, 20, 1, "e2", 3},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.params);
    s.settings.random_state = row.seed;
    EXPECT_EQ(row.answer, ask(row.params, row.request, row.length));
    EXPECT_EQ(state_after(row.seed, row.draws), s.settings.random_state);
  }
}

// Length 250 + 346 % 751 = 596 is cut to 255 letters, so 255 letter draws follow it.
TEST_F(TextTypeTest, AtMost255CharactersAreDrawn) {
  s.settings.random_state = 1;
  EXPECT_EQ(255u, ask("1000;ALPHA;U", kValue, 1000).size());
  EXPECT_EQ(state_after(1, 256), s.settings.random_state);
}

TEST_F(TextTypeTest, ArgumentErrorsDrawNothing) {
  s.run.active_mode = kModeTest;
  for (const char* params : {"", "8;ALPHA", "X;ALPHA;U", "8;ALPHA;UU", "8;ALPHA;U;\"-\";5"}) {
    SCOPED_TRACE(params);
    s.settings.random_state = 1;
    EXPECT_EQ("e2", ask(params, kValue, 20));
    EXPECT_EQ(1u, s.settings.random_state);
  }
}

TEST_F(TextTypeTest, SpecificationDrawsForCheckSizeAndValue) {
  s.settings.random_state = 1;
  FieldSpec spec{"\"ID-\"+TEXT;4;ALPHA;U", {}};
  // The check draws the length 1 + 346 % 4 = 3 and three letters.
  field_data_syntax(s, spec);
  ASSERT_EQ(2u, spec.elements.size());
  EXPECT_EQ(kTextType, spec.elements[1].kind);
  EXPECT_EQ(state_after(1, 4), s.settings.random_state);
  // The size request draws the length 1 + 11656 % 4 = 1 and one letter.
  EXPECT_EQ(7, specification_size(s, spec, 10));
  EXPECT_EQ(state_after(1, 6), s.settings.random_state);
  // The length 1 + 17595 % 4 = 4; letters 6415 % 52 = 19, 16, 30 and 8.
  std::string value;
  specification_value(s, spec, 10, value);
  EXPECT_EQ("ID-JIPE", value);
  EXPECT_EQ(state_after(1, 11), s.settings.random_state);
  EXPECT_EQ(1, s.datatypes.use_counts[kTextType - 1]);
}

TEST_F(TextTypeTest, AnUnknownTextTypeIsASyntaxErrorWithTheTextSyntax) {
  FieldSpec spec{"TEXT;5;WORDS;U", {}};
  EXPECT_EQ(1, ends([&] { field_data_syntax(s, spec); }));
  EXPECT_EQ((std::vector<std::string>{" ", "Syntax error in definition file", "Syntax",
                                      "TEXT ; [size] ; TEXT-TYPE; U | L | M [; \"pad text\"]"}),
            rows());
}

}  // namespace
}  // namespace synthor::testing
