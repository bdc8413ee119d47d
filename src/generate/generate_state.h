#pragma once
// State of the record generation that the rest of the run reads.
#include <cstdint>

namespace synthor {

struct GenerateState {
  uint32_t records_created = 0;
};

}  // namespace synthor
