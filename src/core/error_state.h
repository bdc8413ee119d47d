#pragma once
// The error message buffer and the current syntax message.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace synthor {

inline constexpr int kErrorRows = 20;
inline constexpr size_t kErrorRowWidth = 75;

enum ErrorLevel { kLevelNone = 0, kLevelLoad = 1, kLevelRuntime = 2, kLevelInternal = 3 };

struct ErrorState {
  std::array<std::string, kErrorRows> rows;  // an empty row is free
  uint32_t overflow = 0;
  std::string syntax_message;
  bool file_use_report_pending = true;
  bool error_file_opened = false;
};

}  // namespace synthor
