#pragma once
// The element of every simple value list, and the list itself.
#include <cstdint>
#include <deque>
#include <string>

namespace synthor {

// The element of every simple value list.
struct VAL_DEF {
  std::string text;
  // What the list gives it: the use counter of a choice value, which may count every value
  // of a run and so holds more than 32 bits; a status level's value.
  int64_t number = 0;
};

// A value list keeps its order, and its elements stay where they are as it grows.
using ValueList = std::deque<VAL_DEF>;

}  // namespace synthor
