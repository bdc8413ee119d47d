#include "run/tracked_files.h"

#include <cctype>

#include "host/cp437.h"
#include "language/comments.h"
#include "language/macros.h"
#include "language/records.h"
#include "language/run_settings.h"
#include "language/text.h"
#include "paths/data_path.h"
#include "report/format.h"
#include "report/print.h"
#include "report/status.h"
#include "run/errors.h"
#include "run/program_title.h"
#include "run/synthor.h"

namespace synthor {
namespace {

constexpr const char* kVersionText = "SYNTHORVERSION1.01";
// After the version check an input file's look-ahead is the version comment, which the
// first command of a definition file then is.
void put_version_comment(FILE_DEF& file) {
  file.line_buffer = format("@* SYNTHOR version %s", kVersion);
}

// The row that names the file of a refused open.
void store_file_row(Synthor& s, std::string_view name) {
  add_error(s, "File : %s", row_text(name).c_str());
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(text[i])) !=
        std::toupper(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

const char* direction(const FILE_DEF& file) { return file.is_input() ? "READ" : "WRITE"; }

// A file event as a title block on the status channel. A long name is cut so that the title
// fits its frame rather than stopping the run.
void file_event_title(Synthor& s, const std::string& text) {
  status_title(s, std::string_view(text).substr(0, kMaxTitleLength), 2, false);
}

void progress_line(Synthor& s, const std::string& text) {
  console_print(s, "%c %-*s \r", s.status.progress_char, 75, text.c_str());
}

bool is_tracked(Synthor& s, const FILE_DEF& file) {
  for (const auto& record : s.files.files) {
    if (record.get() == &file) return true;
  }
  return false;
}

void check_version(Synthor& s, FILE_DEF& file) {
  bool have_line = false;
  while ((have_line = read_file(s, file))) {
    if (!comment_block(s, file)) break;
  }
  std::string_view line = have_line ? std::string_view(file.line_buffer) : std::string_view();
  std::string_view expected(kVersionText);
  if (!starts_with_ignoring_case(line, expected.substr(0, 13))) {
    add_error_message(s, "Not a SYNTHOR data file: SYNTHOR VERSION 1");
    add_error_message(s, file.name);
    end_run(s, kLevelLoad);
  }
  if (!starts_with_ignoring_case(line, expected.substr(0, 15))) {
    add_error(s, "SYNTHOR data file is wrong major version - must be %c", kVersion[0]);
    add_error_message(s, file.name);
    end_run(s, kLevelLoad);
  }
}

// Closes one file; returns the number of failures (0 or 1).
int close_one(Synthor& s, FILE_DEF& file) {
  if (file.stream == nullptr) {
    file.status = FileStatus::kClosed;
    return 0;
  }
  file.status = FileStatus::kCloseAttempt;
  Stream& stream = *file.stream;
  bool closed = file.custom_close ? file.custom_close(stream) : stream.close();
  file.stream = nullptr;
  file.owned.reset();
  if (!closed) {
    add_error(s, "ERROR CLOSING %s FILE: %s", file.is_input() ? "INPUT" : "OUTPUT",
              file.name.c_str());
    if (file.custom_close) {
      add_error_message(s, "");
      add_error_message(s, "Custom CLOSE function");
    }
    return 1;
  }
  file.status = FileStatus::kClosed;
  if (trace_wanted(s, kFileName, kFileClose)) file_event_title(s, "CLOSE File: " + file.name);
  return 0;
}

}  // namespace

void check_not_open(Synthor& s, const std::string& name, const std::string& full_name,
                    bool for_output) {
  std::optional<FileIdentity> target =
      for_output ? s.host.identity(full_name) : std::optional<FileIdentity>();
  for (const auto& record : s.files.files) {
    bool same_input = target && record->is_input() && record->identity == target;
    if (record->name != full_name && !same_input) continue;
    if (record->status == FileStatus::kPaused) {
      add_error(s, "File already open and paused: %s", name.c_str());
    } else if (record->status != FileStatus::kClosed) {
      add_error(s, "File already open: %s", name.c_str());
    } else if (same_input) {
      add_error(s, "Cannot write to an INPUT file: %s", name.c_str());
    } else {
      continue;  // a closed file may be opened again
    }
    end_run(s, kLevelRuntime);
  }
}

std::string status_word(const FILE_DEF& file) {
  switch (file.status) {
    case FileStatus::kOpenAttempt:
      return "* OPEN Attempt";
    case FileStatus::kOpen:
      return "** OPEN **";
    case FileStatus::kCloseAttempt:
      return "* CLOSE Attempt";
    case FileStatus::kClosed:
      return "Closed";
    case FileStatus::kPaused:
      return "* PAUSE: " + comma_number(file.paused_position);
    case FileStatus::kReopenAttempt:
      return "* REOPEN Attempt";
    case FileStatus::kEndOfFile:
      return "* OPEN - EOF";
    default:
      return "";
  }
}

std::string held_file_name(std::string_view given) {
  std::string name = trim_text(given);
  for (char& c : name) {
    c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return name;
}

FILE_DEF& open_file(Synthor& s, std::string_view given_name, std::string_view given_mode,
                    CloseFunction custom_close) {
  std::string name = held_file_name(given_name);
  std::string mode(given_mode);
  if (name.size() > kMaxFileNameLength) {
    add_error(s, "File name too long. Max length %d, found %d",
              static_cast<int>(kMaxFileNameLength), static_cast<int>(name.size()));
    store_file_row(s, name);
    end_run(s, kLevelLoad);
  }

  bool reading = !mode.empty() && mode[0] == 'r';
  bool writing = !mode.empty() && mode[0] == 'w';
  if (!reading && !writing) {
    add_error(s, "Unknown file operation: %s on %s", mode.c_str(), name.c_str());
    end_run(s, kLevelRuntime);
  }
  if (mode.size() > kMaxModeLength) {
    add_error_message(s, "File operation too long");
    store_file_row(s, name);
    add_error(s, "MAX  : %d", static_cast<int>(kMaxModeLength));
    add_error(s, "Found: %d - '%s'", static_cast<int>(mode.size()), mode.c_str());
    end_run(s, kLevelInternal);
  }
  std::string full_name = reading ? find_input_file(s, name) : make_output_path(s, name);
  check_not_open(s, name, full_name, writing);

  s.files.files.push_back(allocate<FILE_DEF>(s, "FILE_DEF"));
  FILE_DEF& file = *s.files.files.back();
  file.name = full_name;
  file.mode = mode;
  file.status = FileStatus::kOpenAttempt;
  file.custom_close = std::move(custom_close);

  file.owned = s.host.open_file(full_name, mode);
  if (!file.owned) {
    add_error(s, "Cannot open file for %s (%s)", direction(file), mode.c_str());
    add_error_message(s, full_name);
    end_run(s, kLevelRuntime);
  }
  file.stream = file.owned.get();
  file.status = FileStatus::kOpen;
  progress_line(s, full_name);
  if (trace_wanted(s, kFileName, kFileOpen)) {
    file_event_title(s, format("%s OPEN File: %s", reading ? "Input" : "Output",
                               full_name.c_str()));
  }

  if (reading) {
    file.identity = s.host.identity(full_name);
    set_macro(s, "FILENAME", full_name);
    set_macro(s, "LINENUMBER", "0");
    s.files.current_input = &file;
    file.line_buffer.clear();
    check_version(s, file);
    put_version_comment(file);
  } else {
    check_disk_free(s, file);
  }
  return file;
}

bool read_file(Synthor& s, FILE_DEF& file) {
  show_progress(s, true);
  if (s.files.last_checked != &file) {
    if (!is_tracked(s, file)) {
      internal_error(s, "read_file");
      add_error_message(s, "Trying to read file with unknown pointer");
      end_run(s, kLevelRuntime);
    }
    s.files.last_checked = &file;
  }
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
  set_macro(s, "LINENUMBER", comma_number(file.line_count));
  if (s.files.current_input != &file) {
    if (trace_wanted(s, kFileName, kFileOpen)) file_event_title(s, "RESUME File: " + file.name);
    set_macro(s, "FILENAME", file.name);
    s.files.current_input = &file;
  }

  // A NUL byte is data like any other control character, not the end of the line.
  size_t end = raw.find_first_of("\n\r\f");
  if (end == std::string::npos && raw.size() >= kLineReadLimit) {
    show_file_line(s, file.name, file.line_count);
    add_error(s, "Input line too long. Max length %d", static_cast<int>(kLineReadLimit + 1));
    end_run(s, kLevelLoad);
  }
  if (end == std::string::npos) end = raw.size();
  size_t comment = std::string_view(raw).substr(0, end).find("@*");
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
  file.line_buffer.clear();

  while (read_file(s, file)) {
    if (comment_block(s, file)) {
      // A skipped line (or the end of a comment block) is no look-ahead.
      file.line_buffer.clear();
      continue;
    }
    if (file.line_buffer[0] == '@') {
      file.next_command_start_line = static_cast<int32_t>(file.line_count);
      break;
    }
    length += file.line_buffer.size();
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
  add_error(s, "%sCommand line length is too long", std::string(prefix).c_str());
  add_error(s, "Max length %d, reached %zu", static_cast<int>(kMaxCommandLength), length);
}

FILE_DEF& open_report_file(Synthor& s, std::string_view name, std::string_view title) {
  FILE_DEF& file = open_file(s, name, "w");
  file.line_count += static_cast<uint32_t>(title_line(s, *file.stream, title, 1, true));
  file.line_count += static_cast<uint32_t>(program_title(s, *file.stream));
  return file;
}

void pause_file(Synthor& s, FILE_DEF& file) {
  int64_t position = file.stream != nullptr ? file.stream->tell() : 0;
  close_file(s, &file);
  file.paused_position = static_cast<uint32_t>(position);
  file.status = FileStatus::kPaused;
  progress_line(s, "");
}

void rewind_file(Synthor& s, FILE_DEF& file) {
  seek_file(s, file, 0);
  check_version(s, file);
  put_version_comment(file);
  file.next_command_start_line = 0;
}

int64_t file_position(const FILE_DEF& file) {
  return file.stream != nullptr ? file.stream->tell() : 0;
}

void seek_file(Synthor& s, FILE_DEF& file, int64_t position) {
  if (file.stream == nullptr || !file.stream->seek(position)) {
    add_error(s, "File seek failed: %s", file.name.c_str());
    add_error(s, "Seek: %lld", static_cast<long long>(position));
    end_run(s, kLevelRuntime);
  }
  if (file.status == FileStatus::kEndOfFile) file.status = FileStatus::kOpen;
}

void reopen_file(Synthor& s, FILE_DEF& file) {
  if (file.status != FileStatus::kPaused) {
    add_error(s, "Cannot reopen unpaused file: %s", file.name.c_str());
    end_run(s, kLevelRuntime);
  }
  file.status = FileStatus::kReopenAttempt;
  file.owned = s.host.open_file(file.name, file.mode);
  if (!file.owned) {
    add_error(s, "Cannot open paused file '%s' for %s (%s)", file.name.c_str(), direction(file),
              file.mode.c_str());
    end_run(s, kLevelRuntime);
  }
  file.stream = file.owned.get();
  bool moved = file.stream->seek(file.paused_position);
  if (!moved || file.stream->tell() != static_cast<int64_t>(file.paused_position)) {
    add_error(s, "Paused file seek failed: %s", file.name.c_str());
    add_error(s, "Seek: %lu", static_cast<unsigned long>(file.paused_position));
    end_run(s, kLevelRuntime);
  }
  file.status = FileStatus::kOpen;
  set_macro(s, "FILENAME", file.name);
  set_macro(s, "LINENUMBER", comma_number(file.line_count));
  progress_line(s, file.name);
  if (trace_wanted(s, kFileName, kFileOpen)) file_event_title(s, "RE-OPEN File: " + file.name);
  s.files.current_input = &file;
}

void close_file(Synthor& s, FILE_DEF* file) {
  if (s.files.failed_closes > 0) return;
  int failures = 0;
  if (file != nullptr) {
    if (!is_tracked(s, *file)) {
      internal_error(s, "close_file");
      add_error_message(s, "Trying to close file with unknown pointer");
      end_run(s, kLevelRuntime);
    }
    failures = close_one(s, *file);
  } else {
    for (const auto& record : s.files.files) {
      if (record->status == FileStatus::kOpen) failures += close_one(s, *record);
    }
  }
  if (failures != 0) {
    s.files.failed_closes += static_cast<uint32_t>(failures);
    end_run(s, kLevelRuntime);
  }
  if (file != nullptr) progress_line(s, "");
}

int file_use_report(Synthor& s, Stream& out) {
  if (s.files.files.empty()) return 0;
  int lines = title_line(s, out, "File Use Report", 0, false);
  const char bar = cp437::kVertical;
  print(out, "No.%c%-*s%c%11s%c%-6s%c%s\n", bar, 42, " Name", bar, "Lines", bar, "Type", bar,
        "Status");
  std::string rule = repeat_char(s, cp437::kHorizontal, kScreenWidth);
  print(out, "%s\n", rule.c_str());
  lines += 2;
  int number = 0;
  for (const auto& record : s.files.files) {
    print(out, "%3d%c", ++number, bar);
    if (record->name.size() <= 42) {
      write_text(out, record->name, 42);  // "%-*s" with 42
    } else {
      write_text(out, record->name);  // "%s\n%*s" with the name, 46 and ""
      print(out, "\n%*s", 46, "");
      ++lines;
    }
    print(out, "%c%11s%c%-6s%c%s\n", bar, comma_number(record->line_count).c_str(), bar,
          record->is_input() ? "INPUT" : "OUTPUT", bar, status_word(*record).c_str());
    ++lines;
  }
  print(out, "\n%s\n", rule.c_str());
  return lines + 2;
}

}  // namespace synthor
