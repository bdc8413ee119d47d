#include "generate/conditions.h"

#include <string>

#include "schema/schema_state.h"
#include "schema_fixture.h"

namespace synthor::testing {
namespace {

struct ConditionRow {
  const char* condition;  // as written after the condition field's name
  const char* value;      // the condition field's value in the record
  bool matches;
};

void PrintTo(const ConditionRow& row, std::ostream* os) {
  *os << row.condition << " with '" << row.value << "'";
}

class ConditionTest : public SchemaTest, public ::testing::WithParamInterface<ConditionRow> {};

// A DO and a SKIP field on the same condition, and a child whose group depends on it.
TEST_P(ConditionTest, DoHoldsWhereTheConditionMatchesAndSkipWhereItDoesNot) {
  const ConditionRow& row = GetParam();
  std::string condition = std::string("S;") + row.condition;
  ASSERT_EQ(-1, load("@CHOICE, COLOURS, RED; \"Blue\"\n"
                     "@DATABASE, T, T.DAT, COMMA, REPLACE\n"
                     "@FIELD KEY, K, 2, KEYCOUNT\n"
                     "@FIELD DATA, S, 100, 8, \"x\"\n"
                     "@FIELD DATA, DO_FIELD, 0, 1, \"D\", DO;" +
                     condition + "\n" + "@FIELD DATA, SKIP_FIELD, 100, 1, \"S\", SKIP;" +
                     condition + "\n" +
                     "@DATABASE, C, C.DAT, COMMA, REPLACE\n"
                     "@FIELD KEY, K, 2, KEYCOUNT\n"
                     "@FIELD PF-KEY, T, T;K, 1, 1, " +
                     condition + "\n" + "@GENERATE, T, 1\n"));
  EXPECT_EQ(row.matches, test_condition(field("T", "DO_FIELD"), row.value));
  EXPECT_EQ(!row.matches, test_condition(field("T", "SKIP_FIELD"), row.value));
  EXPECT_EQ(row.matches, test_condition(field("C", "T"), row.value));
}

INSTANTIATE_TEST_SUITE_P(
    Types, ConditionTest,
    ::testing::Values(
        ConditionRow{"DATA", "x", true}, ConditionRow{"DATA", " ", true},
        ConditionRow{"DATA", "", false}, ConditionRow{"NODATA", "", true},
        ConditionRow{"NODATA", "x", false},
        // A choice list's values, compared exactly.
        ConditionRow{"CHOICE;COLOURS", "RED", true}, ConditionRow{"CHOICE;COLOURS", "Blue", true},
        ConditionRow{"CHOICE;COLOURS", "BLUE", false},
        ConditionRow{"CHOICE;COLOURS", "RED ", false}, ConditionRow{"CHOICE;COLOURS", "", false},
        // Numbers, a range and a text: a numeric value is compared as a number.
        ConditionRow{"VALUE;5;10&20;ABC", "5", true}, ConditionRow{"VALUE;5;10&20;ABC", "10", true},
        ConditionRow{"VALUE;5;10&20;ABC", "15", true},
        ConditionRow{"VALUE;5;10&20;ABC", "20", true},
        ConditionRow{"VALUE;5;10&20;ABC", "ABC", true},
        ConditionRow{"VALUE;5;10&20;ABC", "012", true},
        ConditionRow{"VALUE;5;10&20;ABC", "0", false},
        ConditionRow{"VALUE;5;10&20;ABC", "21", false},
        ConditionRow{"VALUE;5;10&20;ABC", "9", false},
        ConditionRow{"VALUE;5;10&20;ABC", "5X", false},
        ConditionRow{"VALUE;5;10&20;ABC", " 5", false},
        ConditionRow{"VALUE;5;10&20;ABC", "abc", false},
        ConditionRow{"VALUE;5;10&20;ABC", "", false}, ConditionRow{"VALUE;-5&0", "-3", true},
        ConditionRow{"VALUE;-5&0", "-5", true}, ConditionRow{"VALUE;-5&0", "0", true},
        ConditionRow{"VALUE;-5&0", "-6", false}, ConditionRow{"VALUE;-5&0", "1", false},
        ConditionRow{"VALUE;-20&-10", "-15", true}, ConditionRow{"VALUE;-20&-10", "15", false},
        // A value that is not a number is compared with the items' texts.
        ConditionRow{"VALUE;5X;\"abc\"", "5X", true}, ConditionRow{"VALUE;5X;\"abc\"", "abc", true},
        ConditionRow{"VALUE;5X;\"abc\"", "ABC", false},
        ConditionRow{"VALUE;5X;\"abc\"", "5", false}, ConditionRow{"VALUE;10&20", "10&20", true},
        ConditionRow{"VALUE;1.5", "1.5", true},
        // An empty item is the number 0 and the empty text.
        ConditionRow{"VALUE;;7", "", true}, ConditionRow{"VALUE;;7", "0", true},
        ConditionRow{"VALUE;;7", "7", true}, ConditionRow{"VALUE;;7", "1", false}));

}  // namespace
}  // namespace synthor::testing
