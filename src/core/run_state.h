#pragma once
// Run-wide state of the driver: the run modes, the include depth, the command buffer and the
// start-up clock.
#include <cstdint>
#include <string>

namespace synthor {

enum RunMode : uint8_t { kModeStartup = 0, kModeRun = 1, kModeSyntax = 2, kModeTest = 3 };

struct StartupClock {
  int second = 0;
  int minute = 0;
  int hour = 0;
  int day = 1;
  int month = 0;  // 0 is January
  int year = 1970;
  int year_day = 1;
};

struct RunState {
  int64_t start_time = 0;
  double start_steady = 0;
  uint8_t chosen_mode = kModeRun;
  uint8_t active_mode = kModeStartup;
  bool process_seen = false;
  int32_t include_depth = 0;
  std::string command;  // the command buffer
  StartupClock clock;
  std::string date_format = "YMD";
  std::string time_format = "HMS24";
};

}  // namespace synthor
