/*
 * Opens, pauses, repositions, reopens and closes the files of a run, with a record for each open
 * kept in s.files.files. An attempt status is set before the host is called and the final one
 * after it succeeds, so a failure leaves the attempt on record. Closing keeps the record, which
 * lets check_not_open judge a later open by what the run has already done with the file. Refused
 * operations store their rows and then end the run. A file must be paused before it can be
 * reopened.
 */
#include "core/tracked_files.h"

#include <cctype>

#include "core/context.h"
#include "core/errors.h"
#include "core/format.h"
#include "core/print.h"
#include "core/records.h"
#include "core/status.h"
#include "core/text.h"
#include "core/titles.h"

namespace synthor {
namespace {

// The row that names the file of a refused open.
void store_file_row(Synthor& s, std::string_view name) {
  add_error(s, "File : %s", row_text(name).c_str());
}

const char* direction(const FILE_DEF& file) { return file.is_input() ? "READ" : "WRITE"; }

// A file event as a title block on the status channel. A long name is cut so that the title
// fits its frame rather than stopping the run.
void file_event_title(Synthor& s, const std::string& text) {
  status_title(s, std::string_view(text).substr(0, kMaxTitleLength), 2);
}

void progress_line(Synthor& s, const std::string& text) { show_file_progress(s, text); }

// Closes one file; returns the number of failures (0 or 1).
int close_one(Synthor& s, FILE_DEF& file) {
  // A record without a stream, such as a paused one, is simply marked closed; this is no failure
  // and leaves no trace.
  if (file.stream == nullptr) {
    file.status = FileStatus::kClosed;
    return 0;
  }
  file.status = FileStatus::kCloseAttempt;
  Stream& stream = *file.stream;
  bool closed = file.custom_close ? file.custom_close(stream) : stream.close();
  // The stream pointer refers to the object held by `owned`, so both are dropped together, even
  // when the close failed. The status then stays at the close attempt.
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

// Compares addresses, not names, because a file opened again after a close has a second record
// with the same name.
bool is_tracked(const Synthor& s, const FILE_DEF& file) {
  for (const auto& record : s.files.files) {
    if (record.get() == &file) return true;
  }
  return false;
}

void check_not_open(Synthor& s, const std::string& name, const std::string& full_name,
                    bool for_output) {
  // The identity may be absent; then the names alone decide.
  std::optional<FileIdentity> target = s.host.identity(full_name);
  for (const auto& record : s.files.files) {
    // The same file under another name matters where the run writes it: two inputs may
    // share a file.
    bool written = for_output || !record->is_input();
    bool same_file = written && target && record->identity == target;
    if (record->name != full_name && !same_file) continue;
    // This holds whatever the status: a file the run has written cannot be read, even after it is
    // closed.
    if (!for_output && !record->is_input()) {
      add_error(s, "Cannot read an OUTPUT file: %s", full_name.c_str());
    } else if (record->status == FileStatus::kPaused) {
      // Paused is tested ahead of the general case because it also differs from closed and would
      // get the less exact message.
      add_error(s, "File already open and paused: %s", name.c_str());
    } else if (record->status != FileStatus::kClosed) {
      add_error(s, "File already open: %s", name.c_str());
    } else if (same_file && record->is_input()) {
      // The record is closed here, but the run has read the same file, so writing to it is
      // refused. Reading a closed input again, or writing a closed output again, goes on to the
      // next record.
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
  // Gives names one spelling, so that they can be compared as text: "work/a.txt" becomes
  // "WORK\A.TXT". The cast to unsigned char is needed because toupper does not accept negative
  // values.
  for (char& c : name) {
    c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return name;
}

std::string tracked_file_name(Synthor& s, std::string_view given_name,
                              std::string_view given_mode) {
  std::string name = held_file_name(given_name);
  std::string mode(given_mode);
  if (name.size() > kMaxFileNameLength) {
    add_error(s, "File name too long. Max length %d, found %d",
              static_cast<int>(kMaxFileNameLength), static_cast<int>(name.size()));
    store_file_row(s, name);
    end_run(s, kLevelLoad);
  }
  // Only the first letter decides the direction, so "rb" reads. A mode that starts with anything
  // else, or an empty one, ends the run.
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
  return name;
}

FILE_DEF& open_tracked_file(Synthor& s, const std::string& name, const std::string& full_name,
                            std::string_view mode, CloseFunction custom_close) {
  bool reading = !mode.empty() && mode[0] == 'r';
  // Must come before the new record is added, or the file would be found to be open already
  // because of its own record.
  check_not_open(s, name, full_name, !reading);

  s.files.files.push_back(allocate<FILE_DEF>(s, "FILE_DEF"));
  // The vector holds pointers to the records, so this reference stays valid when later opens make
  // the vector grow.
  FILE_DEF& file = *s.files.files.back();
  file.name = full_name;
  file.mode = mode;
  file.status = FileStatus::kOpenAttempt;
  file.custom_close = std::move(custom_close);

  file.owned = s.host.open_file(full_name, file.mode);
  if (!file.owned) {
    // Another run's lock is asked about only for output; a failed read gets the general message.
    if (!reading && s.host.in_use(full_name)) {
      add_error_message(s, "Cannot write to a file locked by another run:");
    } else {
      add_error(s, "Cannot open file for %s (%s)", direction(file), file.mode.c_str());
    }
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
  // Taken after the open, because a new output file may not have existed before it. Later opens
  // are compared with this value to catch the same file under another name.
  file.identity = s.host.identity(full_name);
  return file;
}

void pause_file(Synthor& s, FILE_DEF& file) {
  // The position has to be read before the close, which drops the stream.
  int64_t position = file.stream != nullptr ? file.stream->tell() : 0;
  close_file(s, &file);
  file.paused_position = static_cast<uint32_t>(position);
  // Set after the close, which leaves the status at closed; reopen_file accepts no status but
  // paused.
  file.status = FileStatus::kPaused;
  progress_line(s, "");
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
  // A successful seek moves away from the end, so the file counts as open again.
  if (file.status == FileStatus::kEndOfFile) file.status = FileStatus::kOpen;
}

// Reuses the paused record with its name and mode instead of adding one, so the caller's reference
// to the record stays good.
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
  // The position is also read back, so a seek that reports success but lands elsewhere ends the
  // run too.
  if (!moved || file.stream->tell() != static_cast<int64_t>(file.paused_position)) {
    add_error(s, "Paused file seek failed: %s", file.name.c_str());
    add_error(s, "Seek: %lu", static_cast<unsigned long>(file.paused_position));
    end_run(s, kLevelRuntime);
  }
  file.status = FileStatus::kOpen;
  progress_line(s, file.name);
  if (trace_wanted(s, kFileName, kFileOpen)) file_event_title(s, "RE-OPEN File: " + file.name);
}

void close_file(Synthor& s, FILE_DEF* file) {
  // Once a close has failed, later calls return here at once.
  if (s.files.failed_closes > 0) return;
  int failures = 0;
  if (file != nullptr) {
    // The pointer is looked up before the record is used, so one that is not in the list ends the
    // run as an internal error.
    if (!is_tracked(s, *file)) {
      internal_error(s, "close_file");
      add_error_message(s, "Trying to close file with unknown pointer");
      end_run(s, kLevelRuntime);
    }
    failures = close_one(s, *file);
  } else {
    // Failures are added up rather than stopping the loop, so the remaining open files are still
    // closed. Records in other states, such as paused, are left alone.
    for (const auto& record : s.files.files) {
      if (record->status == FileStatus::kOpen) failures += close_one(s, *record);
    }
  }
  if (failures != 0) {
    // Counted before the run ends, so a close_file call made while it is ending returns at the
    // first line instead of failing again.
    s.files.failed_closes += static_cast<uint32_t>(failures);
    end_run(s, kLevelRuntime);
  }
  if (file != nullptr) progress_line(s, "");
}

}  // namespace synthor
