#pragma once
// Settings that hold for the whole run: the random generator, the project title and the free
// space each drive must keep.
#include <array>
#include <cstdint>
#include <string>

namespace synthor {

inline constexpr uint32_t kDefaultDriveFree = 2097152;

struct RunSettings {
  uint32_t random_state = 0;
  std::string project_title;
  bool project_allowed = true;
  std::array<uint32_t, 26> required_free{};  // bytes, for the drives A to Z
};

}  // namespace synthor
