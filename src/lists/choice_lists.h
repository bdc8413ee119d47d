#pragma once
// Choice lists: named lists of 2 to 100 literal values declared with @CHOICE.
#include <cstdint>
#include <string>
#include <string_view>

#include "language/records.h"

namespace synthor {

struct Synthor;

inline constexpr int32_t kMinChoiceValues = 2;
inline constexpr int32_t kMaxChoiceValues = 100;

struct CHOICE_DEF {
  std::string name;
  int32_t value_count = 0;
  int32_t repeat = 0;   // how many times in a row the current value has been given out
  int32_t current = 0;  // index of the current value in `values`
  ValueList values;     // text and use counter of each value, in written order
};

// The list of that exact name, or nullptr.
CHOICE_DEF* find_choice(Synthor& s, std::string_view name);

// @CHOICE: loads one list; every fault ends the run.
void choice_command(Synthor& s, const std::string& command);

}  // namespace synthor
