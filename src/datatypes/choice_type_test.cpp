#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file_state.h"
#include "core/run_state.h"
#include "datatypes/datatype_state.h"
#include "datatypes/registry.h"
#include "fixture.h"
#include "language/settings_state.h"
#include "lists/choice_lists.h"

namespace synthor {
namespace {

using Texts = std::vector<std::string>;
using Counts = std::vector<int32_t>;

// Draws of the generator from seed 0: 0, 346, 130, 10982, 1090, 11656, 7117, 17595, 6415;
// from seed 7: 2424, 31604, 10557, 7276, 9515, 12651, 14927, 4869, 23845.
class ChoiceTypeTest : public testing::SynthorTest {
 protected:
  void SetUp() override { load("@CHOICE,SIZES,S;M;L"); }

  // Replaces every list by this one.
  CHOICE_DEF& load(const std::string& command) {
    s.lists.choices.clear();
    choice_command(s, command);
    return *s.lists.choices.back();
  }
  CHOICE_DEF& list() { return *s.lists.choices.back(); }
  Counts uses() {
    Counts counts;
    for (const VAL_DEF& value : list().values) counts.push_back(value.number);
    return counts;
  }
  // One request through the text protocol.
  std::string ask(std::string_view params, int request = kValue, int length = 255) {
    return std::string(field_data_request(s, kChoiceType - 1, params, request, length));
  }
  Texts values(std::string_view params, int count) {
    Texts texts;
    for (int i = 0; i < count; ++i) texts.push_back(ask(params));
    return texts;
  }
};

TEST_F(ChoiceTypeTest, SequenceGivesEachValueItsCountOfTimes) {
  struct Case {
    std::string params;
    Texts values;
  };
  const Case cases[] = {
      {";SIZES;S", {"S", "M", "L", "S", "M"}},
      {";SIZES", {"S", "M", "L", "S", "M"}},
      {";SIZES;S;1", {"S", "M", "L", "S"}},
      {";SIZES;S;2", {"S", "S", "M", "M", "L", "L", "S"}},
      {";SIZES;S;3", {"S", "S", "S", "M", "M", "M", "L"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    load("@CHOICE,SIZES,S;M;L");
    EXPECT_EQ(values(c.params, static_cast<int>(c.values.size())), c.values);
  }
}

TEST_F(ChoiceTypeTest, RandomIsTheDrawModuloTheNumberOfValues) {
  load("@CHOICE,LETTERS,A;B;C;D");
  s.settings.random_state = 0;
  // Draws modulo 4: 0, 2, 2, 2, 2, 0, 1, 3.
  EXPECT_EQ(values(";LETTERS;R", 8), (Texts{"A", "C", "C", "C", "C", "A", "B", "D"}));
  EXPECT_EQ(uses(), (Counts{2, 1, 4, 1}));
  EXPECT_EQ(list().repeat, 8);
  EXPECT_EQ(list().current, 3);
}

// The walk followed by hand. Seed 7 gives m = 0, 2, 0, 1, 2, 0, 2, 0, 1 on three values:
// - m 0: M, the value after the first;
// - m 2: M is used up, L counts (1), S counts (0), M skipped, L;
// - m 0: S, the only value left;
// - m 1: one pass from S to L is all used up, so the counters go back to 0 with L still
//   skipped; then S counts (0) and M is taken;
// - then L and S as in the first pass; m 2 with all used up again gives S, M and L;
// - m 0 gives M and m 1 walks past the used L, S (0), past M and L to S.
TEST_F(ChoiceTypeTest, LimitedRandomGivesEveryValueOncePerPass) {
  s.settings.random_state = 7;
  EXPECT_EQ(values(";SIZES;R;1", 9), (Texts{"M", "L", "S", "M", "L", "S", "L", "M", "S"}));
  EXPECT_EQ(uses(), (Counts{1, 1, 1}));
}

// Seed 0 gives m = 0, 0, 0, 0, 0, 0, 1, 1, 1 on two values with a limit of 2. The fifth
// request finds both values used twice in the pass from A to B: the counters go back to 0,
// and B, which completed that pass, is passed over, so A comes a third time in a row.
TEST_F(ChoiceTypeTest, LimitedRandomPassesOverTheValueThatCompletedAUsedUpPass) {
  load("@CHOICE,TWO,A;B");
  s.settings.random_state = 0;
  EXPECT_EQ(values(";TWO;R;2", 9), (Texts{"B", "B", "A", "A", "A", "B", "A", "B", "B"}));
  EXPECT_EQ(uses(), (Counts{0, 1}));
}

TEST_F(ChoiceTypeTest, CurrentValueRepeatsTheLastValueOfAnyElementAndKeepsTheCounters) {
  EXPECT_EQ(values(";SIZES;S", 2), (Texts{"S", "M"}));
  EXPECT_EQ(values(";SIZES;C", 3), (Texts{"M", "M", "M"}));
  EXPECT_EQ(ask(";SIZES;C;0"), "M");
  EXPECT_EQ(uses(), (Counts{1, 1, 0}));
  EXPECT_EQ(list().repeat, 1);
  EXPECT_EQ(ask(";SIZES;S"), "L");
}

TEST_F(ChoiceTypeTest, ElementsOfOneListShareItsCounters) {
  load("@CHOICE,LETTERS,A;B;C;D");
  s.settings.random_state = 0;
  EXPECT_EQ(values(";LETTERS;R", 2), (Texts{"A", "C"}));
  // Two values recorded: the repeat counter is 2, so a sequence moves on from C.
  EXPECT_EQ(values(";LETTERS;S;2", 3), (Texts{"D", "D", "A"}));
  EXPECT_EQ(uses(), (Counts{2, 0, 1, 2}));
}

// A list drawn from at random 2^31 - 1 times stands at the end of what 32 bits hold: its
// repeat counter and the first value's use counter count on. Seed 7 draws 2424 (A), then
// 31604 (m 0: B) and 10557 (m 1: past the used B and A, a new pass, A, then B).
TEST_F(ChoiceTypeTest, CountersCountOnPastWhat32BitsHold) {
  load("@CHOICE,TWO,A;B");
  list().repeat = 2147483647;
  list().values[0].number = 2147483647;
  s.settings.random_state = 7;
  EXPECT_EQ(ask(";TWO;R"), "A");
  EXPECT_EQ(list().repeat, 2147483648);
  EXPECT_EQ(list().values[0].number, 2147483648);
  // A sequence finds the value given out more often than its count, and moves on.
  EXPECT_EQ(ask(";TWO;S;2"), "B");
  // A limited random walk finds A used up.
  EXPECT_EQ(values(";TWO;R;2", 2), (Texts{"B", "B"}));
  EXPECT_EQ(uses(), (Counts{0, 1}));
}

TEST_F(ChoiceTypeTest, ACheckSelectsWithoutRecording) {
  // Sequence: a check at the limit only sets the repeat counter back to 0.
  EXPECT_EQ(ask(";SIZES;S"), "S");
  EXPECT_EQ(ask(";SIZES;S", kCheck), "e0");
  EXPECT_EQ(list().repeat, 0);
  EXPECT_EQ(values(";SIZES;S", 2), (Texts{"S", "M"}));
  EXPECT_EQ(uses(), (Counts{2, 1, 0}));

  // Current value: a check takes the last recording back and does not restore it.
  load("@CHOICE,SIZES,S;M;L");
  EXPECT_EQ(ask(";SIZES"), "S");
  EXPECT_EQ(ask(";SIZES;C", kCheck), "e0");
  EXPECT_EQ(uses(), (Counts{0, 0, 0}));
  EXPECT_EQ(list().repeat, 0);

  // Random: a check uses up its draw (0); the value takes the next one (346 mod 4 = 2).
  load("@CHOICE,LETTERS,A;B;C;D");
  s.settings.random_state = 0;
  EXPECT_EQ(ask(";LETTERS;R", kCheck), "e0");
  EXPECT_EQ(ask(";LETTERS;R"), "C");
  EXPECT_EQ(uses(), (Counts{0, 0, 1, 0}));
}

TEST_F(ChoiceTypeTest, ALimitedRandomCheckCanSetTheUseCountersBack) {
  s.settings.random_state = 7;
  EXPECT_EQ(values(";SIZES;R;1", 3), (Texts{"M", "L", "S"}));
  // m 1 on a used-up list: the counters go back to 0; nothing is recorded.
  EXPECT_EQ(ask(";SIZES;R;1", kCheck), "e0");
  EXPECT_EQ(uses(), (Counts{0, 0, 0}));
  EXPECT_EQ(list().current, 0);
  // m 2 with every counter below the limit: position (2 + 1) mod 3.
  EXPECT_EQ(ask(";SIZES;R;1"), "S");
}

TEST_F(ChoiceTypeTest, ASizeRequestRecordsItsSelection) {
  EXPECT_EQ(ask(";SIZES;S", kSize), "-1");
  EXPECT_EQ(uses(), (Counts{1, 0, 0}));
  EXPECT_EQ(ask(";SIZES;S"), "M");
  EXPECT_EQ(ask("2;SIZES;S", kSize), "2");
  EXPECT_EQ(ask(";SIZES;C"), "L");
}

TEST_F(ChoiceTypeTest, ValuesAreCutAtTheSizeOrLengthAndAt255) {
  load("@CHOICE,NAMES,ALEXANDER;BO;\"" + std::string(300, 'x') + "\"");
  struct Case {
    std::string params;
    int length;
    std::string value;
  };
  const Case cases[] = {
      {"3;NAMES", 255, "ALE"}, {"3;NAMES", 255, "BO"}, {";NAMES", 4, std::string(4, 'x')},
      {";NAMES", 5, "ALEXA"},  {";NAMES", 1, "B"},     {"300;NAMES", 255, std::string(255, 'x')},
      {"-2;NAMES", 255, ""},   {"0;NAMES", 255, ""},   {";NAMES", 2047, std::string(255, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params + " " + std::to_string(c.length));
    EXPECT_EQ(ask(c.params, kValue, c.length), c.value);
  }
  EXPECT_EQ(ask("-2;NAMES", kSize), "-2");
}

TEST_F(ChoiceTypeTest, WrongArgumentsAnswerE2InTestMode) {
  s.run.active_mode = kModeTest;
  struct Case {
    std::string params;
    Texts rows;
  };
  const std::string count_message =
      "Cannot have a CHOICE Sequence or Random count that is less that 1";
  const Case cases[] = {
      {";SIZES;;2", {}},
      {";SIZES;X", {}},
      {";SIZES;X;0", {}},
      {";SIZES;S;0", {count_message}},
      {";SIZES;S;-1", {count_message}},
      {";SIZES;R;0", {count_message}},
      {";NONE;S;0", {count_message}},
      {";NONE", {"Cannot find CHOICE name: NONE"}},
      {";sizes", {"Cannot find CHOICE name: sizes"}},
      {";SIZES;SS",
       {"Expecting an single CHARACTER", " ", "Syntax error in definition file",
        "Syntax: CHOICE ; [size] ; name [ [;S [;#]] | [;R [;#]] | [;C] ]",
        "Input : CHOICE;;SIZES;SS", std::string(22, '-') + "^"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    s.errors.rows.fill("");
    for (int request : {kCheck, kValue, kSize}) EXPECT_EQ(ask(c.params, request), "e2");
    Texts expected;
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), c.rows.begin(), c.rows.end());
    EXPECT_EQ(rows(), expected);
  }
  EXPECT_EQ(uses(), (Counts{0, 0, 0}));
  EXPECT_EQ(ask(";SIZES;C;0", kCheck), "e0");
}

TEST_F(ChoiceTypeTest, WrongCountOrNameEndsTheRunOutsideTestMode) {
  FILE_DEF input;
  input.name = "C:\\WORK\\TEST.DEF";
  input.command_start_line = 7;
  s.files.current_input = &input;
  const Texts context = {"File Name  : C:\\WORK\\TEST.DEF", "Line Number: 7", " "};
  struct Case {
    std::string params;
    std::string message;
  };
  const Case cases[] = {
      {";SIZES;S;0", "Cannot have a CHOICE Sequence or Random count that is less that 1"},
      {";COLOURS;R", "Cannot find CHOICE name: COLOURS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    s.errors.rows.fill("");
    EXPECT_EQ(ends([&] { ask(c.params, kCheck); }), 1);
    Texts expected = context;
    expected.push_back(c.message);
    EXPECT_EQ(rows(), expected);
  }
}

TEST_F(ChoiceTypeTest, AFieldSpecificationChecksSizesAndGivesValues) {
  FieldSpec spec;
  spec.text = "CHOICE;;SIZES;S";
  field_data_syntax(s, spec);
  ASSERT_EQ(spec.elements.size(), 1u);
  EXPECT_EQ(spec.elements[0].kind, kChoiceType);
  EXPECT_EQ(spec.elements[0].text, ";SIZES;S");
  EXPECT_EQ(uses(), (Counts{0, 0, 0}));

  // The size of the field records a value, so the first value is the list's second.
  EXPECT_EQ(specification_size(s, spec, 20), 20);
  std::string value;
  Texts got;
  for (int i = 0; i < 4; ++i) {
    specification_value(s, spec, 20, value);
    got.push_back(value);
  }
  EXPECT_EQ(got, (Texts{"M", "L", "S", "M"}));
  EXPECT_EQ(s.datatypes.use_counts[kChoiceType - 1], 4);

  FieldSpec cut;
  cut.text = "\"<\"+CHOICE;1;SIZES;C+\">\"";
  field_data_syntax(s, cut);
  EXPECT_EQ(specification_size(s, cut, 20), 3);
  specification_value(s, cut, 20, value);
  EXPECT_EQ(value, "<M>");
}

TEST_F(ChoiceTypeTest, AFieldSpecificationWithAnUnknownListIsASyntaxErrorInTestMode) {
  s.run.active_mode = kModeTest;
  FieldSpec spec;
  spec.text = "CHOICE;;COLOURS";
  field_data_syntax(s, spec);
  ASSERT_EQ(spec.elements.size(), 1u);
  EXPECT_EQ(spec.elements[0].params, nullptr);
  EXPECT_EQ(rows(),
            (Texts{"Cannot find CHOICE name: COLOURS", " ", "Syntax error in definition file",
                   "Syntax", "CHOICE ; [size] ; name [ [;S [;#]] | [;R [;#]] | [;C] ]"}));
}

}  // namespace
}  // namespace synthor
