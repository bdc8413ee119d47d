#pragma once
// Status message settings (which traces the status channel gets), the status file, the echo
// of the parameter file and the console spinner.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "language/records.h"

namespace synthor {

struct Synthor;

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
};

// Appends a level to a type.
void add_show_level(Synthor& s, STATUS_DEF& type, const char* name, int32_t value);
// Builds the status message types and their levels.
void build_status_types(Synthor& s);
bool status_includes(const Synthor& s, StatusWord word, int32_t level);
bool showall_is_all(const Synthor& s);
// A trace is written when its level is included or SHOWALL is ALL.
inline bool trace_wanted(const Synthor& s, StatusWord word, int32_t level) {
  return status_includes(s, word, level) || showall_is_all(s);
}

// One step of the spinner: a forced step always shows, an unforced one every 11th time.
void show_progress(Synthor& s, bool always);

void status_message_command(Synthor& s, const std::string& command);
void status_file_command(Synthor& s, const std::string& command);
void echo_command(Synthor& s, const std::string& command);
void echo_process_command(Synthor& s, const std::string& command);

}  // namespace synthor
