/*
 * Turns the raw lines of an input file into normalised lines and then into whole commands, with
 * one line of look-ahead kept in file.line_buffer. begin_input_file checks the version line and
 * leaves the version comment as look-ahead; read_command then starts from the look-ahead and reads
 * on until a line beginning with '@' becomes the next one. read_file is the step beneath both, and
 * it also keeps FILENAME, the current input and the line number due in step with the file being
 * read. Faults are stored as error rows before the run is ended.
 */
#include "language/input_files.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include "core/context.h"
#include "core/errors.h"
#include "core/file_state.h"
#include "core/format.h"
#include "core/print.h"
#include "core/program_title.h"
#include "core/run_state.h"
#include "core/status.h"
#include "core/text.h"
#include "core/titles.h"
#include "core/tracked_files.h"
#include "language/comments.h"
#include "language/macro_state.h"
#include "language/macros.h"

namespace synthor {
namespace {

constexpr const char* kVersionText = "SYNTHORVERSION1.01";

// After the version check an input file's look-ahead is the version comment, which the
// first command of a definition file then is.
void put_version_comment(FILE_DEF& file) {
  file.line_buffer = format("@* SYNTHOR version %s", kVersion);
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    // toupper is defined for unsigned char values, and a plain char above 127 may be negative,
    // hence the casts.
    if (std::toupper(static_cast<unsigned char>(text[i])) !=
        std::toupper(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

void check_version(Synthor& s, FILE_DEF& file) {
  bool have_line = false;
  while ((have_line = read_file(s, file))) {
    if (!comment_block(s, file)) break;
  }
  // read_file leaves line_buffer as it was when it meets the end of the file, so have_line decides
  // whether its text counts.
  std::string_view line = have_line ? std::string_view(file.line_buffer) : std::string_view();
  std::string_view expected(kVersionText);
  if (!is_version_line(line)) {
    add_error_message(s, "Not a SYNTHOR data file: SYNTHOR VERSION 1");
    add_error_message(s, file.name);
    end_run(s, kLevelLoad);
  }
  // Fifteen characters reach through the major digit, SYNTHORVERSION1, so 1.01 and 1.2 pass while
  // 2.0 ends the run.
  if (!starts_with_ignoring_case(line, expected.substr(0, 15))) {
    add_error(s, "SYNTHOR data file is wrong major version - must be %c", kVersion[0]);
    add_error_message(s, file.name);
    end_run(s, kLevelLoad);
  }
}

}  // namespace

bool is_version_line(std::string_view line) {
  std::string text;
  for (char c : line) {
    if (text.size() == 13) break;
    if (!is_white_space(c)) text += c;
  }
  return starts_with_ignoring_case(text, std::string_view(kVersionText).substr(0, 13));
}

bool is_synthor_data_file(Host& host, const std::string& full_name) {
  if (!host.file_exists(full_name)) return false;
  std::unique_ptr<Stream> stream = host.open_file(full_name, "r");
  if (!stream) return false;
  std::string line;
  bool data_file = false;
  while (stream->read_line(line, kLineReadLimit)) {
    // A search that finds nothing gives npos, the largest size_t, so the minimum then leaves the
    // line whole.
    line.resize(std::min(line.find_first_of("\n\r\f"), line.size()));
    line.resize(std::min(line.find("@*"), line.size()));
    if (std::all_of(line.begin(), line.end(), [](char c) { return is_white_space(c); })) {
      continue;
    }
    data_file = is_version_line(line);
    break;
  }
  stream->close();
  return data_file;
}

void begin_input_file(Synthor& s, FILE_DEF& file) {
  set_macro(s, "FILENAME", file.name);
  set_macro(s, "LINENUMBER", "0");
  // Set before the version line is read; otherwise read_file would take the file for one being
  // returned to and could trace a RESUME title.
  s.files.current_input = &file;
  file.line_buffer.clear();
  check_version(s, file);
  put_version_comment(file);
}

bool read_file(Synthor& s, FILE_DEF& file) {
  show_progress(s, true);
  // The tracked files are searched only when the file differs from the one checked last, so a run
  // of reads from one file pays for the search once.
  if (s.files.last_checked != &file) {
    if (!is_tracked(s, file)) {
      internal_error(s, "read_file");
      add_error_message(s, "Trying to read file with unknown pointer");
      end_run(s, kLevelRuntime);
    }
    s.files.last_checked = &file;
  }
  // Tested before the closed state, so that reading again after the end just returns false.
  if (file.status == FileStatus::kEndOfFile) return false;
  if (file.status == FileStatus::kClosed || file.stream == nullptr) {
    internal_error(s, "read_file");
    add_error_message(s, "Trying to read file that is closed");
    end_run(s, kLevelRuntime);
  }
  if (!file.is_input()) {
    add_error(s, "Cannot read an OUTPUT file: %s", file.name.c_str());
    end_run(s, kLevelRuntime);
  }
  std::string& raw = s.files.read_buffer;
  if (!file.stream->read_line(raw, kLineReadLimit)) {
    file.status = FileStatus::kEndOfFile;
    return false;
  }
  ++file.line_count;
  s.macros.line_number_due = &file;
  if (s.files.current_input != &file) {
    if (trace_wanted(s, kFileName, kFileOpen)) {
      std::string title = "RESUME File: " + file.name;
      status_title(s, std::string_view(title).substr(0, kMaxTitleLength), 2);
    }
    set_macro(s, "FILENAME", file.name);
    s.files.current_input = &file;
  }

  // A NUL byte is data like any other control character, not the end of the line.
  // The line ends at its first line feed, carriage return or form feed. A line read ends
  // with its line feed, if it has one; the others are rare, so they are looked for apart.
  size_t end = raw.size();
  if (end > 0 && raw[end - 1] == '\n') --end;
  // Each search covers only what lies before the end found so far, so the earliest stop wins: for
  // "ab\fcd\r\n" end goes from 6 to 5 to 2.
  for (char stop : {'\r', '\f'}) {
    if (const void* at = std::memchr(raw.data(), stop, end)) {
      end = static_cast<size_t>(static_cast<const char*>(at) - raw.data());
    }
  }
  // An end still at raw.size() means that no stop was found, and npos marks this. If the buffer is
  // full, the line is taken to run past the limit; a shorter one is a last line without a line
  // feed and is used whole.
  if (end == raw.size()) end = std::string::npos;
  if (end == std::string::npos && raw.size() >= kLineReadLimit) {
    show_file_line(s, file.name, file.line_count);
    add_error(s, "Input line too long. Max length %d", static_cast<int>(kLineReadLimit + 1));
    end_run(s, kLevelLoad);
  }
  if (end == std::string::npos) end = raw.size();
  size_t comment = std::string_view(raw).substr(0, end).find("@*");
  // A line that begins with "@*" is cut to nothing, and comment_block then skips it as an empty
  // line.
  if (comment != std::string::npos) end = comment;
  file.line_buffer.assign(raw, 0, end);

  if (trace_wanted(s, kFileName, kFileLine)) {
    // "%6s| |%s|\n" with the line written whole.
    status_print(s, 0, "%6s| |", macro_value(s, "LINENUMBER").c_str());
    write_text(s.status_stream(), file.line_buffer);
    status_print(s, 1, "|\n");
  }
  normalise_text(s, file.line_buffer, kNormalisePlain);
  return true;
}

bool read_command(Synthor& s, FILE_DEF& file) {
  show_progress(s, false);
  file.command_start_line = file.next_command_start_line;
  std::string& command = s.run.command;
  command = file.line_buffer;
  size_t length = command.size();
  // Emptied because read_file leaves the buffer alone at the end of the file; old text there would
  // make the return value promise a further command.
  file.line_buffer.clear();

  while (read_file(s, file)) {
    if (comment_block(s, file)) {
      // A skipped line (or the end of a comment block) is no look-ahead.
      file.line_buffer.clear();
      continue;
    }
    // comment_block has already turned away empty lines, so there is a first character.
    if (file.line_buffer[0] == '@') {
      file.next_command_start_line = static_cast<int32_t>(file.line_count);
      break;
    }
    length += file.line_buffer.size();
    // Tested before the line is appended, so the report can give the full length: 8190 characters
    // and a line of 5 are reported as 8195 against the limit of 8192.
    if (length > kMaxCommandLength) {
      store_command_too_long(s, "", length);
      end_run(s, kLevelLoad);
    }
    append_text(command, file.line_buffer, kMaxCommandLength);
    file.line_buffer.clear();
  }

  if (trace_wanted(s, kFileName, kCommandLine)) {
    // "%6s> %s\n" with the command written whole.
    status_print(s, 0, "%6s> ",
                 comma_number(static_cast<uint32_t>(file.command_start_line)).c_str());
    write_text(s.status_stream(), command);
    status_print(s, 1, "\n");
  }
  return !file.line_buffer.empty();
}

void store_command_too_long(Synthor& s, std::string_view prefix, size_t length) {
  // A view need not end in a NUL, which %s relies on, so the prefix is copied to a string.
  add_error(s, "%sCommand line length is too long", std::string(prefix).c_str());
  add_error(s, "Max length %d, reached %zu", static_cast<int>(kMaxCommandLength), length);
}

void rewind_file(Synthor& s, FILE_DEF& file) {
  seek_file(s, file, 0);
  check_version(s, file);
  put_version_comment(file);
  file.next_command_start_line = 0;
}

void resume_input_file(Synthor& s, FILE_DEF& file) {
  reopen_file(s, file);
  set_macro(s, "FILENAME", file.name);
  // No line is read here to mark the number as due, so it is written at once from the count the
  // file kept.
  set_macro(s, "LINENUMBER", comma_number(file.line_count));
  s.files.current_input = &file;
}

}  // namespace synthor
