/*
 * Exercises the INTEGER type through the general request functions, first as a single element and
 * then inside field specifications. Expected values follow from the generator's state, so a test
 * that compares drawn values sets random_state first and then depends on the order of its
 * requests. Error tests compare the recorded rows as well as the answer or the end of the run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "datatypes/datatype_state.h"
#include "datatypes/registry.h"
#include "fixture.h"
#include "language/settings_state.h"

namespace synthor {
namespace {

using Texts = std::vector<std::string>;

// Draws of the generator from seed 0: 0, 346, 130, 10982.
class IntegerTypeTest : public testing::SynthorTest {
 protected:
  // The default length of 255 applies only when the parameters give no size. The answer is copied
  // into a string of its own, so a later request cannot change it.
  std::string ask(std::string_view params, int request = kValue, int length = 255) {
    return std::string(field_data_request(s, kIntegerType - 1, params, request, length));
  }
  // Does not seed the generator; the caller sets random_state before it.
  Texts values(std::string_view params, int count) {
    Texts texts;
    for (int i = 0; i < count; ++i) texts.push_back(ask(params));
    return texts;
  }
};

TEST_F(IntegerTypeTest, WritesOneValueInEachNumberTypeAndFill) {
  struct Case {
    std::string params;
    std::string value;
  };
  // An empty size falls back to the length 255, yet without a fill letter nothing is padded. With
  // size 1 the value 42 gets no fill and is cut to 4; sizes 0 and -1 leave nothing.
  const Case cases[] = {
      {";5;5;N", "5"},         {";255;255;H", "FF"},
      {";5;5;B", "101"},       {";8;8;O", "10"},
      {";26;26;T", "BA"},      {"3;0;0;T;Z", "AAA"},
      {"4;42;42;N;Z", "0042"}, {"4;42;42;N;S", "  42"},
      {"4;42;42;N", "42"},     {"3;12345;12345;N", "123"},
      {";-5;-5;N", "0"},       {"6;-5;-5;N;Z", "000000"},
      {"1;42;42;N;Z", "4"},    {"0;42;42;N;Z", ""},
      {"-1;42;42;N;Z", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    // Any state would do here, as long as the check below can tell that it has not moved.
    s.settings.random_state = 99;
    EXPECT_EQ(ask(c.params), c.value);
    EXPECT_EQ(s.settings.random_state, 99u) << "equal bounds draw nothing";
  }
}

TEST_F(IntegerTypeTest, DrawsBetweenTheBoundsInEitherOrder) {
  struct Case {
    std::string params;
    Texts values;
  };
  // A value is the lower bound plus the draw modulo the span. For 1 to 9 the draws 0, 346, 130 and
  // 10982 leave 0, 4, 4 and 2, giving 1, 5, 5 and 3. For -3 to 3 the first draw gives -3, which is
  // written as 0.
  const Case cases[] = {
      {";1;9;N", {"1", "5", "5", "3"}},
      {";9;1;N", {"1", "5", "5", "3"}},
      {";-3;3;N", {"0", "0", "1", "3"}},
      {";1;100000;N", {"1", "347", "131", "10983"}},
      {"3;1;9;N;Z", {"001", "005", "005", "003"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    s.settings.random_state = 0;
    EXPECT_EQ(values(c.params, 4), c.values);
  }
}

TEST_F(IntegerTypeTest, ChecksAndSizesDrawToo) {
  s.settings.random_state = 0;
  EXPECT_EQ(ask("4;1;9;N;Z", kCheck), "e0");
  EXPECT_EQ(ask(";1;9;N;Z", kSize), "-1");
  EXPECT_EQ(ask("4;1;9;N;Z", kSize), "4");
  // The three requests above used up the draws 0, 346 and 130, so this value comes from 10982: 1 +
  // 10982 % 9 = 3.
  EXPECT_EQ(ask(";1;9;N"), "3");
}

TEST_F(IntegerTypeTest, WithoutASizeTheFillReachesTheCallersLengthAndStopsAt255) {
  struct Case {
    std::string params;
    int length;
    std::string value;
  };
  // The fill is built to the full width and then cut at 255 from the right. Length 256 makes 254
  // zeros and 42, of which the 2 is lost; at 257 both digits are gone.
  const Case cases[] = {
      {";42;42;N;Z", 6, "000042"},
      {";42;42;N;S", 6, "    42"},
      {";42;42;N", 6, "42"},
      {";12345;12345;N;Z", 3, "123"},
      {";42;42;N;Z", 255, std::string(253, '0') + "42"},
      {";42;42;N;Z", 256, std::string(254, '0') + "4"},
      {";42;42;N;Z", 257, std::string(255, '0')},
      {";42;42;N;S", 2047, std::string(255, ' ')},
      {"2000000000;42;42;N;Z", 20, std::string(255, '0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params + " " + std::to_string(c.length));
    EXPECT_EQ(ask(c.params, kValue, c.length), c.value);
  }
  // The size answer repeats the number given, uncut, although the value stops at 255 characters.
  EXPECT_EQ(ask("2000000000;42;42;N;Z", kSize), "2000000000");
}

TEST_F(IntegerTypeTest, WrongArgumentsAnswerE2InTestMode) {
  s.run.active_mode = kModeTest;
  const std::string syntax = "Syntax: INTEGER ; [size] ; start ; end ; type [ ; S | Z ]";
  struct Case {
    std::string params;
    Texts rows;
    uint32_t draws;
  };
  // A wrong letter is found only after the draw, so the first two cases use one; the third has
  // equal bounds and uses none, and its wrong type hides its wrong fill. Arguments that cannot be
  // parsed stop before the draw. The caret offset is the 8 characters of "Input : " plus the
  // position in the text, 9 for the A.
  const Case cases[] = {
      {";1;9;X", {"Unknown number type: X"}, 1},
      {";1;9;N;Q", {"Fill must be 'S' or 'Z', found: Q"}, 1},
      {";3;3;X;Q", {"Unknown number type: X"}, 0},
      {";1;9",
       {"Not enough parameters", " ", "Syntax error in definition file", syntax,
        "Input : INTEGER;;1;9", std::string(11 + 8, '-') + "^"},
       0},
      {";A;9;N",
       {"Expecting a NUMBER", " ", "Syntax error in definition file", syntax,
        "Input : INTEGER;;A;9;N", std::string(9 + 8, '-') + "^"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    s.errors.rows.fill("");
    s.settings.random_state = 0;
    EXPECT_EQ(ask(c.params, kCheck), "e2");
    EXPECT_EQ(rows(), c.rows);
    // One draw from state 0 leaves state 1, so the state tells whether a draw took place.
    EXPECT_EQ(s.settings.random_state, c.draws == 0 ? 0u : 1u);
  }
}

TEST_F(IntegerTypeTest, AFieldSpecificationWithALiteral) {
  FieldSpec spec;
  spec.text = "\"ABC-\"+INTEGER;3;1;999;N;Z";
  field_data_syntax(s, spec);
  ASSERT_EQ(spec.elements.size(), 2u);
  EXPECT_EQ(spec.elements[0].kind, kLiteral);
  EXPECT_EQ(spec.elements[0].text, "ABC-");
  EXPECT_EQ(spec.elements[1].kind, kIntegerType);
  EXPECT_EQ(spec.elements[1].text, "3;1;999;N;Z");
  // Four characters of the literal plus the size 3; the length 10 plays no part because the
  // element has a size.
  EXPECT_EQ(specification_size(s, spec, 10), 7);

  s.settings.random_state = 0;
  std::string value;
  Texts got;
  for (int i = 0; i < 3; ++i) {
    specification_value(s, spec, 10, value);
    got.push_back(value);
  }
  EXPECT_EQ(got, (Texts{"ABC-001", "ABC-347", "ABC-131"}));
  // Only the three values count as uses, not the loading or the size request.
  EXPECT_EQ(s.datatypes.use_counts[kIntegerType - 1], 3);
}

// One draw gives 0 to 32,767, so INTEGER;;1;999999 stays at 32768 or below; two elements
// joined, the second filled with zeros, spread over the whole range 1000 to 999999.
TEST_F(IntegerTypeTest, OneElementReachesAt32767AboveItsStartAndTwoJoinedReachFurther) {
  s.settings.random_state = 0;
  int highest = 0;
  for (int i = 0; i < 200000; ++i) highest = std::max(highest, std::stoi(ask(";1;999999;N")));
  // The span 999999 is wider than any draw, so the modulo changes nothing and the top is 1 +
  // 32767.
  EXPECT_EQ(highest, 32768);

  FieldSpec spec;
  // The zero fill keeps the second part three digits wide: 1 and 5 join to 1005, where without it
  // they would read 15.
  spec.text = "INTEGER;3;1;999;N+INTEGER;3;0;999;N;Z";
  field_data_syntax(s, spec);
  std::string value;
  int lowest = 999999;
  highest = 0;
  for (int i = 0; i < 200000; ++i) {
    specification_value(s, spec, 6, value);
    lowest = std::min(lowest, std::stoi(value));
    highest = std::max(highest, std::stoi(value));
  }
  EXPECT_GE(lowest, 1000);
  EXPECT_LT(lowest, 1100);
  EXPECT_LE(highest, 999999);
  EXPECT_GT(highest, 999900);
}

TEST_F(IntegerTypeTest, AnUnknownNumberTypeInAFieldEndsTheRun) {
  FieldSpec spec;
  spec.text = "INTEGER;;1;9;X";
  // Here the wrong letter is met while the field is loaded, before a value is asked for.
  EXPECT_EQ(ends([&] { field_data_syntax(s, spec); }), 1);
  EXPECT_EQ(rows(), (Texts{"Unknown number type: X", " ", "Syntax error in definition file",
                           "Syntax", "INTEGER ; [size] ; start ; end ; type [ ; S | Z ]"}));
}

}  // namespace
}  // namespace synthor
