#pragma once
// The tracked files: every file the run opens, and the two output channels.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host.h"

namespace synthor {

enum class FileStatus : uint8_t {
  kNone = 0,
  kOpenAttempt = 1,
  kOpen = 2,
  kCloseAttempt = 3,
  kClosed = 4,
  kPaused = 5,
  kReopenAttempt = 6,
  kEndOfFile = 7,
};

// Takes the stream, closes it and returns true on success.
using CloseFunction = std::function<bool(Stream&)>;

inline constexpr size_t kMaxLineLength = 254;      // characters before the line end
inline constexpr size_t kLineReadLimit = 255;      // one read, line end included
inline constexpr size_t kMaxCommandLength = 8192;  // the command buffer
inline constexpr size_t kMaxFileNameLength = 499;
inline constexpr size_t kMaxModeLength = 10;

struct FILE_DEF {
  std::string name;                // full name, upper case; empty for a console channel
  std::unique_ptr<Stream> owned;   // the open file stream, if the record owns one
  Stream* stream = nullptr;        // none while paused or closed
  uint32_t line_count = 0;
  uint32_t paused_position = 0;
  FileStatus status = FileStatus::kNone;
  std::string line_buffer;         // input files: the line read last (the look-ahead line)
  int32_t command_start_line = 0;
  int32_t next_command_start_line = 0;
  std::string mode;
  CloseFunction custom_close;
  std::optional<FileIdentity> identity;  // which file on the machine it is, once open

  bool is_input() const { return !mode.empty() && mode[0] == 'r'; }
};

struct FileState {
  std::vector<std::unique_ptr<FILE_DEF>> files;  // in order of opening
  FILE_DEF* current_input = nullptr;
  uint32_t failed_closes = 0;
  std::string read_buffer;  // read_file's raw line, kept so that reading does not allocate
  const FILE_DEF* last_checked = nullptr;
  // The console records of the two channels, and where each channel points now.
  FILE_DEF console_output;
  FILE_DEF console_error;
  FILE_DEF* message_channel = &console_error;
  FILE_DEF* status_channel = &console_output;
};

}  // namespace synthor
