#pragma once
// The outside edge of SYNTHOR: console, clock, process and file system. The program reaches
// the machine only through Host, so tests can run it whole on a recording fake (TestHost).
#include <csignal>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/workers.h"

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
  // Cuts a file open for writing back to its first `size` bytes and drops what is still
  // waiting to be written, so that a later close writes nothing more; false when the stream
  // cannot be cut (a pipe, a device, a console).
  virtual bool truncate(int64_t) { return false; }
  // The system's error number of the first write that failed; 0 when none did or it is
  // unknown.
  virtual int failure_code() const { return 0; }

  // How a whole block handed on went, as far as is known when hand_on returns.
  enum class Handed : uint8_t {
    kWritten,         // it reached the system, and everything before it did
    kEarlierWritten,  // everything before it did; the block is on its way (flush() tells)
    kFailed,          // a write failed
  };
  // Hands on a whole block of a file's output: the first `size` bytes of `buffer`, which holds
  // `capacity`. A stream that writes behind (on a thread of the host's) returns before the
  // block is written, and may keep the buffer and put another of the same capacity in its
  // place.
  virtual Handed hand_on(std::unique_ptr<char[]>& buffer, size_t size, size_t /*capacity*/) {
    write(std::string_view(buffer.get(), size));
    return flush() ? Handed::kWritten : Handed::kFailed;
  }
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

// What stands at a name, without following a symbolic link there.
enum class NameKind {
  kNothing,
  kFile,    // a regular file
  kLink,    // a symbolic link, also one whose target does not exist
  kStream,  // a named pipe or a character device: written as it is, never replaced
  kOther,   // a folder or anything else
};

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
  // A steady clock in seconds that decides when console progress is shown: read often, so it
  // is a cheap one; the test host keeps its own, apart from the readings of steady_seconds.
  virtual double console_seconds() = 0;

  // Process.
  virtual std::string program_path() = 0;       // drive-letter form, upper case
  virtual std::string working_directory() = 0;  // drive-letter form, upper case
  virtual std::optional<std::string> dpath() = 0;
  // The value of another variable of the process's environment; nothing when it is not set.
  virtual std::optional<std::string> environment(const std::string& name) = 0;
  // Whether the next allocation of a record or text of this kind fails.
  virtual bool allocation_fails(std::string_view kind) = 0;

  // File system. `mode` begins with "r" (read) or "w" (create or empty, then write). A
  // regular file opened for writing holds an advisory lock while it is open (see in_use); a
  // file locked by another process is neither emptied nor opened.
  virtual std::unique_ptr<Stream> open_file(const std::string& full_name,
                                            const std::string& mode) = 0;
  // True only for an existing regular file.
  virtual bool file_exists(const std::string& full_name) = 0;
  virtual NameKind name_kind(const std::string& full_name) = 0;
  // Whether another process holds the advisory lock that every file opened for writing
  // takes (a regular file opened "w" is locked while it is open, and a file that another
  // holds locked does not open).
  virtual bool in_use(const std::string& full_name) = 0;
  virtual bool remove_file(const std::string& full_name) = 0;
  virtual std::optional<DiskFree> free_space(const std::string& full_name) = 0;
  virtual std::optional<FileIdentity> identity(const std::string& full_name) = 0;

  // Interrupts (SIGINT and SIGTERM on the real host). While they are watched, the first one
  // does not end the process but is noted, for the run to stop at a point of its choosing;
  // a second one ends the process as usual. Interrupts that were ignored at start stay so.
  virtual void watch_interrupts(bool on) = 0;
  // The signal number of the interrupt noted; 0 while none came.
  virtual int interrupted() = 0;
  // Where that number can be read without a call, for a question asked before every record;
  // nothing where every question must be asked of interrupted() (the test host counts them).
  virtual const volatile std::sig_atomic_t* interrupt_flag() { return nullptr; }

  // Room for `count` workers, copies of this process that each make a part of the run (see
  // workers.h); nothing when the system cannot give it.
  virtual std::unique_ptr<Workers> make_workers(size_t count) = 0;
};

}  // namespace synthor
