#pragma once
// A recording host for tests: every drive letter is a folder under one temporary directory,
// the clock stands still, the console is captured, and failures can be injected.
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/drive_fs.h"
#include "host/host.h"

namespace synthor {

class TestHost : public Host {
 public:
  TestHost();
  ~TestHost() override;
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  // --- Set-up ---------------------------------------------------------------------------
  // Writes a file given by its full name (or by a name relative to the working directory),
  // creating its folders.
  void write_file(const std::string& name, std::string_view content);
  // The content of a file, or nothing when it does not exist.
  std::optional<std::string> file_content(const std::string& name) const;
  // The POSIX path that a full name stands for.
  std::string posix_path(const std::string& name) const;
  void unmap_drive(char letter) { files_.map_drive(letter, ""); }

  void set_working_directory(std::string path);
  void set_program_path(std::string path) { program_path_ = std::move(path); }
  void set_dpath(std::optional<std::string> value) { dpath_ = std::move(value); }
  // A variable of the environment the run sees (besides DPATH).
  void set_environment(const std::string& name, std::string value) {
    environment_[name] = std::move(value);
  }
  void set_clock(int64_t calendar_seconds) { clock_ = calendar_seconds; }
  // Successive readings of the steady clock; the last one repeats.
  void set_steady_readings(std::vector<double> readings) { steady_ = std::move(readings); }
  // The clock that decides when console progress is shown: it stands at 0 unless a step is
  // set, by which each reading moves on. Standing still, it shows every progress line that no
  // newer one replaces before the next other console output; moving a tenth of a second or
  // more a reading, it shows every progress line.
  void set_console_step(double seconds) { console_step_ = seconds; }
  // Free bytes on a drive (4,000,000,000 unless set). They stay as set unless
  // `writes_use_space` is on: then every byte written to a file on the drive takes one.
  void set_free_bytes(char drive, uint64_t bytes) { free_bytes_[drive] = bytes; }
  void set_writes_use_space(bool on) { writes_use_space_ = on; }
  void add_console_input(std::string line) { input_.push_back(std::move(line)); }
  void set_terminal(ConsoleStream stream, bool terminal) { terminal_[stream] = terminal; }
  // Failures on demand, by full name as the program holds it.
  // The n-th open (from 1) of the name fails; 0 makes every open fail.
  void fail_open(const std::string& full_name, int nth = 0) { fail_open_[full_name] = nth; }
  void fail_close(const std::string& full_name) { fail_close_.insert(full_name); }
  void fail_seek(const std::string& full_name) { fail_seek_.insert(full_name); }
  // Writes to the file fail once it holds `after_bytes` bytes, as on a full disk: the rest
  // is dropped, and flush and close report the failure.
  void fail_write(const std::string& full_name, uint64_t after_bytes = 0) {
    fail_write_[full_name] = after_bytes;
  }
  // The n-th allocation (from 1) of the given kind fails.
  void fail_allocation(std::string kind, int nth = 1) { fail_allocation_[std::move(kind)] = nth; }
  // Runs `action` once, just before the first open of the file (for reading or writing), so
  // that a file the run holds open can change between two steps of the run.
  void on_open(const std::string& full_name, std::function<void()> action) {
    on_open_[full_name].push_back(std::move(action));
  }
  // Removes a file behind the program's back; a stream open on it reads on.
  void erase_file(const std::string& name);
  // Locks a file (creating it if need be) as another run writing it would, until the host
  // ends.
  void lock_file(const std::string& name);
  // The n-th question (from 1) whether the run was interrupted, and every later one, gets
  // the signal number.
  void interrupt_at(int nth, int signal) {
    interrupt_at_ = nth;
    interrupt_signal_ = signal;
  }

  // --- What happened --------------------------------------------------------------------
  const std::string& captured_output() const { return out_text_; }
  const std::string& captured_error() const { return err_text_; }
  // "open r NAME", "create NAME", "close NAME", "remove NAME", in order.
  const std::vector<std::string>& events() const { return events_; }
  const std::string& root() const { return root_; }

  // --- Host -----------------------------------------------------------------------------
  Stream& standard_output() override { return *out_; }
  Stream& standard_error() override { return *err_; }
  bool read_console_line(std::string& line) override;
  bool is_terminal(ConsoleStream stream) override { return terminal_[stream]; }
  int64_t calendar_seconds() override { return clock_; }
  LocalTime local_time(int64_t calendar_seconds) override;
  double steady_seconds() override;
  double console_seconds() override {
    double now = console_clock_;
    console_clock_ += console_step_;
    return now;
  }
  std::string program_path() override { return program_path_; }
  std::string working_directory() override { return working_directory_; }
  std::optional<std::string> dpath() override { return dpath_; }
  std::optional<std::string> environment(const std::string& name) override {
    auto found = environment_.find(name);
    if (found == environment_.end()) return std::nullopt;
    return found->second;
  }
  bool allocation_fails(std::string_view kind) override;
  std::unique_ptr<Stream> open_file(const std::string& full_name,
                                    const std::string& mode) override;
  bool file_exists(const std::string& full_name) override { return files_.exists(full_name); }
  NameKind name_kind(const std::string& full_name) override { return files_.name_kind(full_name); }
  bool in_use(const std::string& full_name) override { return files_.in_use(full_name); }
  bool remove_file(const std::string& full_name) override;
  std::optional<DiskFree> free_space(const std::string& full_name) override;
  std::optional<FileIdentity> identity(const std::string& full_name) override {
    return files_.identity(full_name);
  }
  void watch_interrupts(bool on) override { watching_interrupts_ = on; }
  int interrupted() override;
  bool watching_interrupts() const { return watching_interrupts_; }
  // Real child processes: a worker is a copy of the test process, with the host's folders.
  std::unique_ptr<Workers> make_workers(size_t count) override {
    return make_process_workers(count);
  }

  void record(std::string event) { events_.push_back(std::move(event)); }
  bool close_fails(const std::string& full_name) const { return fail_close_.count(full_name); }
  bool seek_fails(const std::string& full_name) const { return fail_seek_.count(full_name); }
  // How many bytes the file may hold before its writes fail; nothing when they never do.
  std::optional<uint64_t> write_limit(const std::string& full_name) const;
  // Takes the bytes written to a file from the free space of its drive, when writes use it.
  void use_space(const std::string& full_name, uint64_t bytes);

 private:
  std::string root_;
  DriveFileSystem files_;
  std::string out_text_;
  std::string err_text_;
  std::unique_ptr<Stream> out_;
  std::unique_ptr<Stream> err_;
  std::string working_directory_ = "C:\\WORK";
  std::string program_path_ = "C:\\TOOLS\\SYNTHOR";
  std::optional<std::string> dpath_;
  std::map<std::string, std::string> environment_;
  int64_t clock_ = 1767268800;  // 2026-01-01 12:00:00
  std::vector<double> steady_;
  double console_clock_ = 0;
  double console_step_ = 0;
  size_t steady_next_ = 0;
  std::map<char, uint64_t> free_bytes_;
  std::deque<std::string> input_;
  std::map<ConsoleStream, bool> terminal_;
  std::map<std::string, int> fail_open_;
  std::set<std::string> fail_close_;
  std::set<std::string> fail_seek_;
  std::map<std::string, uint64_t> fail_write_;
  bool writes_use_space_ = false;
  std::map<std::string, int, std::less<>> fail_allocation_;
  std::map<std::string, std::vector<std::function<void()>>> on_open_;
  std::vector<std::string> events_;
  std::vector<int> locks_;  // descriptors of the files locked by lock_file
  int interrupt_at_ = 0;
  int interrupt_signal_ = 0;
  int interrupt_questions_ = 0;
  bool watching_interrupts_ = false;
};

}  // namespace synthor
