/*
 * Decides from the condition field's value whether a dependent field is made. matches() tests that
 * value against the field's data flag, choice list or value items, and test_condition() turns the
 * result round for a skip trigger. ConditionTest gathers views of the choice texts once for
 * repeated calls and leaves other condition types to test_condition().
 */
#include "generate/conditions.h"

#include <limits>
#include <string_view>

#include "lists/choice_lists.h"
#include "schema/schema_state.h"

namespace synthor {
namespace {

// A value is numeric when it is not empty and holds only digits, but for a minus sign first.
bool numeric_value(std::string_view value, long& number) {
  if (value.empty()) return false;
  size_t i = value[0] == '-' ? 1 : 0;
  long magnitude = 0;
  constexpr long kLimit = std::numeric_limits<long>::max() / 10 - 9;
  for (; i < value.size(); ++i) {
    char c = value[i];
    if (c < '0' || c > '9') return false;
    // Beyond 18 digits the number can equal no item any more; it only has to stay large.
    if (magnitude < kLimit) magnitude = magnitude * 10 + (c - '0');
  }
  number = value[0] == '-' ? -magnitude : magnitude;
  return true;
}

bool matches(const FIELD_DEF& field, std::string_view value) {
  const ConditionOperands& operands = field.cond_values;
  switch (field.cond_type) {
    case kConditionData:
      return operands.data_flag == 1 ? !value.empty() : value.empty();
    case kConditionChoice:
      for (const VAL_DEF& choice : operands.choice->values) {
        if (choice.text == value) return true;
      }
      return false;
    case kConditionValue: {
      long number = 0;
      bool numeric = numeric_value(value, number);
      for (const ConditionItem& item : operands.items) {
        // Only a non-numeric value is compared with item texts, ranges included; "012" is compared
        // as 12, so it matches 10&20.
        if (!numeric) {
          if (item.text == value) return true;
        } else if (item.kind == kValueNumber) {
          if (number == item.low) return true;
        } else if (item.kind == kValueRange) {
          if (item.low <= number && number <= item.high) return true;
        }
      }
      return false;
    }
    default:
      return false;
  }
}

}  // namespace

bool test_condition(const FIELD_DEF& field, std::string_view condition_value) {
  bool match = matches(field, condition_value);
  return field.cond_trigger == kConditionSkip ? !match : match;
}

// The object holds a pointer to the field and views of its choice texts, so both must outlive it.
ConditionTest::ConditionTest(const FIELD_DEF& field)
    : field_(&field),
      on_choices_(field.cond_type == kConditionChoice),
      skip_(field.cond_trigger == kConditionSkip) {
  if (!on_choices_) return;
  for (const VAL_DEF& choice : field.cond_values.choice->values) choices_.push_back(choice.text);
}

}  // namespace synthor
