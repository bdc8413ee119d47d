#pragma once
// The real host: drive C: is the root "/", other letters name nothing; the console is the
// process's standard streams, translated to UTF-8 where they are terminals. Standard error is
// held back and handed on when a write comes a tenth of a second after the last hand-over,
// before standard output is written, before console input is read and at the end. On a
// terminal no progress line leaves part of itself behind (see terminal_line.h): the text
// after one starts on a blank line, on the terminal that standard output shares too.
#include <signal.h>

#include <string>

#include "host/drive_fs.h"
#include "host/host.h"
#include "host/terminal_line.h"

namespace synthor {

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so that no file the
// run opens takes the place of a standard stream (and gets the console's bytes). Called
// first thing at start.
void open_closed_standard_streams();

class PosixHost : public Host {
 public:
  // `argv0` stands in for the program path when /proc/self/exe cannot be read.
  explicit PosixHost(std::string argv0);
  ~PosixHost() override;

  Stream& standard_output() override { return *out_; }
  Stream& standard_error() override { return *err_; }
  bool read_console_line(std::string& line) override;
  bool is_terminal(ConsoleStream stream) override;

  int64_t calendar_seconds() override;
  LocalTime local_time(int64_t calendar_seconds) override;
  double steady_seconds() override;
  double console_seconds() override;

  std::string program_path() override { return program_path_; }
  std::string working_directory() override { return working_directory_; }
  std::optional<std::string> dpath() override;
  std::optional<std::string> environment(const std::string& name) override;
  bool allocation_fails(std::string_view) override { return false; }

  std::unique_ptr<Stream> open_file(const std::string& full_name,
                                    const std::string& mode) override {
    return files_.open(full_name, mode);
  }
  bool file_exists(const std::string& full_name) override { return files_.exists(full_name); }
  NameKind name_kind(const std::string& full_name) override { return files_.name_kind(full_name); }
  bool in_use(const std::string& full_name) override { return files_.in_use(full_name); }
  bool remove_file(const std::string& full_name) override { return files_.remove(full_name); }
  std::optional<DiskFree> free_space(const std::string& full_name) override {
    return files_.free_space(full_name);
  }
  std::optional<FileIdentity> identity(const std::string& full_name) override {
    return files_.identity(full_name);
  }
  void watch_interrupts(bool on) override;
  int interrupted() override;
  const volatile std::sig_atomic_t* interrupt_flag() override;
  std::unique_ptr<Workers> make_workers(size_t count) override {
    return make_process_workers(count);
  }

 private:
  std::unique_ptr<TerminalLine> screen_;  // the terminal of standard error, if it is one
  std::unique_ptr<Stream> err_;  // made before standard output, which hands it on first
  std::unique_ptr<Stream> out_;
  std::string program_path_;
  std::string working_directory_;
  DriveFileSystem files_;
  bool watching_ = false;
  // SIGINT and SIGTERM: what they did before they were watched, and whether that was replaced.
  struct sigaction before_watch_[2] = {};
  bool replaced_[2] = {false, false};
};

}  // namespace synthor
