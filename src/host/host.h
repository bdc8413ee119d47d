#pragma once
// The outside edge of SYNTHOR: console, clock, process and file system. The program reaches
// the machine only through Host, so tests can run it whole on a recording fake (TestHost).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace synthor {

// Free space where a file lives, in the units the drive reports.
struct DiskFree {
  uint64_t units = 0;
  uint64_t sectors_per_unit = 0;
  uint64_t bytes_per_sector = 0;
  // Which file system holds the file: the same number for files on the same one, and
  // different numbers for different ones.
  uint64_t volume = 0;
};

// One open console stream or file. Texts are code page 437 bytes.
class Stream {
 public:
  virtual ~Stream() = default;
  virtual void write(std::string_view bytes) = 0;
  // Reads the next line into `line`: bytes up to and including the first line feed, at most
  // `max` of them. A carriage return followed by a line feed is read as one line feed.
  // Returns false at the end of the file, with nothing read.
  virtual bool read_line(std::string& line, size_t max) = 0;
  virtual int64_t tell() = 0;
  // Sets the read position; false when the stream cannot seek there.
  virtual bool seek(int64_t position) = 0;
  // Flushes and closes; false when that, or any write since the open, failed. Console
  // streams are never really closed.
  virtual bool close() = 0;
  // Hands what was written on to the system; false when that, or any write since the open,
  // failed. A stream that has failed stays failed.
  virtual bool flush() { return true; }
  // The free space of the file system that holds the open file; nothing when unknown.
  virtual std::optional<DiskFree> free_space() { return std::nullopt; }
};

// Broken-down local time.
struct LocalTime {
  int second = 0;
  int minute = 0;
  int hour = 0;
  int day = 1;        // day of the month, 1 to 31
  int month = 0;      // 0 is January
  int year = 1970;    // four digits
  int year_day = 1;   // 1 to 366
  int weekday = 0;    // 0 is Sunday
};

// Which file on the machine a name stands for, whatever spelling reached it.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

enum class ConsoleStream { kOutput, kError };

// Full names are in the program's drive-letter form ("C:\WORK\ORDERS.DAT"); the host maps
// them onto its own file system.
class Host {
 public:
  virtual ~Host() = default;

  // Console.
  virtual Stream& standard_output() = 0;
  virtual Stream& standard_error() = 0;
  // One line typed at the console without its line end; false at the end of the input.
  virtual bool read_console_line(std::string& line) = 0;
  virtual bool is_terminal(ConsoleStream stream) = 0;

  // Clock.
  virtual int64_t calendar_seconds() = 0;
  virtual LocalTime local_time(int64_t calendar_seconds) = 0;
  // A steady clock in seconds for measuring elapsed time.
  virtual double steady_seconds() = 0;

  // Process.
  virtual std::string program_path() = 0;       // drive-letter form, upper case
  virtual std::string working_directory() = 0;  // drive-letter form, upper case
  virtual std::optional<std::string> dpath() = 0;
  // Whether the next allocation of a record or text of this kind fails.
  virtual bool allocation_fails(std::string_view kind) = 0;

  // File system. `mode` begins with "r" (read) or "w" (create or empty, then write).
  virtual std::unique_ptr<Stream> open_file(const std::string& full_name,
                                            const std::string& mode) = 0;
  // True only for an existing regular file.
  virtual bool file_exists(const std::string& full_name) = 0;
  virtual bool remove_file(const std::string& full_name) = 0;
  virtual std::optional<DiskFree> free_space(const std::string& full_name) = 0;
  virtual std::optional<FileIdentity> identity(const std::string& full_name) = 0;
};

}  // namespace synthor
