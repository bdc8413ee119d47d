#pragma once
// Whether the condition of a DATA or PF-KEY field lets its value (or its child group) be made,
// from the value that the condition field holds for the record being made.
#include <string_view>
#include <vector>

#include "core/byte_copy.h"

namespace synthor {

struct FIELD_DEF;

bool test_condition(const FIELD_DEF& field, std::string_view condition_value);

// The condition of a field made ready for the record path: the values of a choice list as
// views in one array, walked without the list itself. It answers as test_condition().
class ConditionTest {
 public:
  explicit ConditionTest(const FIELD_DEF& field);
  bool operator()(std::string_view condition_value) const {
    if (!on_choices_) return test_condition(*field_, condition_value);
    bool match = false;
    for (std::string_view choice : choices_) {
      match |= choice.size() == condition_value.size() &&
               same_bytes(choice.data(), condition_value.data(), choice.size());
    }
    return match != skip_;
  }

 private:
  const FIELD_DEF* field_;
  bool on_choices_ = false;
  bool skip_ = false;  // the value is made where the condition does not hold
  std::vector<std::string_view> choices_;
};

}  // namespace synthor
