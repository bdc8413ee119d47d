#pragma once
// The error message buffer and the current syntax message.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace synthor {

inline constexpr int kErrorRows = 20;
inline constexpr size_t kErrorRowWidth = 75;
// Memory held back from the start of a run and given up when memory runs out, so that the
// out-of-memory report (its rows, the File Use Report, the console's buffer) can be written.
inline constexpr size_t kMemoryReserve = 4 * 1024 * 1024;

enum ErrorLevel { kLevelNone = 0, kLevelLoad = 1, kLevelRuntime = 2, kLevelInternal = 3 };

struct ErrorState {
  std::array<std::string, kErrorRows> rows;  // an empty row is free
  uint32_t overflow = 0;
  std::string syntax_message;
  bool file_use_report_pending = true;
  bool error_file_opened = false;
  // Never written, so it takes address space but no memory until it is given up.
  std::unique_ptr<char[]> memory_reserve = std::make_unique_for_overwrite<char[]>(kMemoryReserve);
};

}  // namespace synthor
