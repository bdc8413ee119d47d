#pragma once
// State of the field data types: their use counters and the shared buffers of the request
// protocol. Each type keeps its own state here or in the value lists it draws on.
#include <array>
#include <cstdint>
#include <string>

#include "datatypes/date_state.h"

namespace synthor {

inline constexpr int kFieldDataTypes = 8;

struct DataTypeState {
  std::array<uint64_t, kFieldDataTypes> use_counts{};  // values given, by type
  std::string answer;   // the answer of the last text request
  std::string scratch;  // an element's value while a specification value is built
  bool wrap = false;    // set by a COUNT request whose counter wrapped around
  DateState dates;      // the working date and time of DATETIME
};

}  // namespace synthor
