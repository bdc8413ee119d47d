#pragma once
// Status message settings: which traces and listings the status channel gets, and the
// spinner.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/progress.h"
#include "core/values.h"

namespace synthor {

// The five settings, indexed by their word.
enum StatusWord { kShowAll = 0, kValueList = 1, kLoadDatabase = 2, kFileName = 3, kShowSetting = 4 };

// Levels of the FILENAME setting.
inline constexpr int32_t kFileFind = 1;
inline constexpr int32_t kFileOpen = 2;
inline constexpr int32_t kFileClose = 4;
inline constexpr int32_t kFileLine = 16;
inline constexpr int32_t kCommandLine = 32;
inline constexpr int32_t kResultLine = 64;
// Levels of the LOADDATABASE setting.
inline constexpr int32_t kDatabaseLoadLevel = 1;
inline constexpr int32_t kDatabaseLayoutLevel = 2;
inline constexpr int32_t kDatabaseOrderLevel = 4;
inline constexpr int32_t kFieldLoadLevel = 8;
inline constexpr int32_t kDatabaseDetailLevel = 16;
// Levels of the SHOWSETTING setting.
inline constexpr int32_t kDataPathLevel = 1;
inline constexpr int32_t kDateTimeLevel = 2;

struct STATUS_DEF {
  std::string name;
  int word;
  ValueList levels;  // level name and value
};

struct StatusState {
  std::array<int32_t, 5> settings{};
  std::vector<STATUS_DEF> types;  // in search order
  bool echo_hidden = false;
  uint32_t progress_counter = 0;
  char progress_char = ' ';
  ProgressState progress;  // the progress lines kept for the console
};

}  // namespace synthor
