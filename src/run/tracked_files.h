#pragma once
// The file manager: every file SYNTHOR opens is a tracked file (FILE_DEF), listed in opening
// order for the File Use Report. Input files are read line by line with line numbers and
// length limits, and definition files are assembled into commands.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"

namespace synthor {

struct Synthor;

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
  std::optional<FileIdentity> identity;  // input files: which file on the machine it is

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

// A file name as the program holds it: trimmed, "/" read as "\\", upper case.
std::string held_file_name(std::string_view name);
// Refuses (level 2) a file that is open or paused under the same full name, and a file for
// output that this run reads, whatever name reaches it. `name` is the name as given.
void check_not_open(Synthor& s, const std::string& name, const std::string& full_name,
                    bool for_output);
// Opens a tracked file for reading ("r") or writing ("w"); failures end the run.
FILE_DEF& open_file(Synthor& s, std::string_view name, std::string_view mode,
                    CloseFunction custom_close = nullptr);
// Closes one file, or with nullptr every open file; a failure ends the run with level 2.
void close_file(Synthor& s, FILE_DEF* file);
// Reads the next physical line into the line buffer; false at the end of the file.
bool read_file(Synthor& s, FILE_DEF& file);
// Assembles the next command into the command buffer; true when a further command follows.
bool read_command(Synthor& s, FILE_DEF& file);
// Opens an error or status file: the file, its framed title with the date line and the
// program title, their lines counted.
FILE_DEF& open_report_file(Synthor& s, std::string_view name, std::string_view title);
void pause_file(Synthor& s, FILE_DEF& file);
// Sets an input file back to its beginning as open_file left it: the version line read again
// and its comment in the line buffer, ready for read_command. The line count goes on.
void rewind_file(Synthor& s, FILE_DEF& file);
// The read position of an open input file, for seek_file.
int64_t file_position(const FILE_DEF& file);
// Moves an open input file (also one read to its end) to a position that file_position gave
// and clears its end-of-file state; a failed seek ends the run (level 2).
void seek_file(Synthor& s, FILE_DEF& file, int64_t position);
void reopen_file(Synthor& s, FILE_DEF& file);
// Writes the File Use Report and returns the number of lines written.
int file_use_report(Synthor& s, Stream& stream);
// The report word of a status ("* PAUSE: %s" with the paused position for a paused file).
std::string status_word(const FILE_DEF& file);

}  // namespace synthor
