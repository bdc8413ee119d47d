/*
 * Runs file operations on real files in a temporary folder tree while recording them and injecting
 * the failures a test asked for. open_file notes the attempt, runs the hooks, applies open
 * failures and then wraps the real stream in a RecordedStream. That wrapper calls back into the
 * host for events, limits and free space, so the host must outlive the streams it hands out. Clock
 * readings, interrupts and allocation failures come from counters that move with each question, so
 * the number of calls decides the answers.
 */
#include "host/test_host.h"

#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace synthor {
namespace {

constexpr uint64_t kDefaultFreeBytes = 4000000000ull;

// Appends to a string that the host owns and that must outlive the stream. Reading and seeking
// report failure, and the position is simply the length of the text so far.
class CapturedStream : public Stream {
 public:
  explicit CapturedStream(std::string& text) : text_(text) {}
  void write(std::string_view bytes) override { text_.append(bytes); }
  bool read_line(std::string&, size_t) override { return false; }
  int64_t tell() override { return static_cast<int64_t>(text_.size()); }
  bool seek(int64_t) override { return false; }
  bool close() override { return true; }

 private:
  std::string& text_;
};

// A name without a drive prefix counts as being on C. The letter's case is kept, so "d:" and "D:"
// have separate free space.
char drive_of(const std::string& full_name) {
  return full_name.size() >= 2 && full_name[1] == ':' ? full_name[0] : 'C';
}

// A real file stream that reports its close and fails where the test asked it to.
class RecordedStream : public Stream {
 public:
  // The limit is looked up once, here, so one set later has no effect on a stream already open.
  // The lookup uses name_, since name has been moved from by then; name_ must stay declared before
  // limit_.
  RecordedStream(TestHost& host, std::string name, std::unique_ptr<Stream> inner)
      : host_(host),
        name_(std::move(name)),
        inner_(std::move(inner)),
        limit_(host.write_limit(name_)) {}
  void write(std::string_view bytes) override {
    // Filling the limit exactly is no failure. With a limit of 10 and 8 bytes written, a write of
    // 5 passes on 2 and sets failed_; later writes pass on nothing. The count covers this stream's
    // writes alone.
    if (limit_ && written_ + bytes.size() > *limit_) {
      bytes = bytes.substr(0, written_ < *limit_ ? *limit_ - written_ : 0);
      failed_ = true;
    }
    written_ += bytes.size();
    host_.use_space(name_, bytes.size());
    inner_->write(bytes);
  }
  bool read_line(std::string& line, size_t max) override { return inner_->read_line(line, max); }
  int64_t tell() override { return inner_->tell(); }
  bool seek(int64_t position) override {
    return !host_.seek_fails(name_) && inner_->seek(position);
  }
  bool close() override {
    host_.record("close " + name_);
    // The real stream is closed before injected failures are considered, so a close that reports
    // failure has still been carried out.
    bool closed = inner_->close();
    return closed && !failed_ && !host_.close_fails(name_);
  }
  bool flush() override { return inner_->flush() && !failed_; }
  std::optional<DiskFree> free_space() override { return host_.free_space(name_); }
  bool truncate(int64_t size) override {
    host_.record("truncate " + name_ + " " + std::to_string(size));
    return inner_->truncate(size);
  }
  int failure_code() const override { return failed_ ? ENOSPC : inner_->failure_code(); }

 private:
  TestHost& host_;
  std::string name_;
  std::unique_ptr<Stream> inner_;
  std::optional<uint64_t> limit_;
  uint64_t written_ = 0;
  bool failed_ = false;
};

}  // namespace

TestHost::TestHost()
    : out_(std::make_unique<CapturedStream>(out_text_)),
      err_(std::make_unique<CapturedStream>(err_text_)) {
  // mkdtemp replaces the X's in place, so it needs a writable buffer, and pattern then holds the
  // folder's real name.
  std::string pattern = (std::filesystem::temp_directory_path() / "synthor-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::string folder = root_ + "/" + letter;
    std::filesystem::create_directory(folder);
    files_.map_drive(letter, folder);
  }
  // The drives must be mapped by now, because posix_path throws for a drive that has no folder.
  set_working_directory(working_directory_);
  std::filesystem::create_directories(posix_path("C:\\TOOLS"));
}

TestHost::~TestHost() {
  for (int fd : locks_) ::close(fd);
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

void TestHost::set_working_directory(std::string path) {
  working_directory_ = std::move(path);
  // The base path is set first, so that the resolution below already works with the new directory.
  files_.set_base_path(working_directory_);
  std::error_code ignored;
  std::filesystem::create_directories(posix_path(working_directory_), ignored);
}

std::string TestHost::posix_path(const std::string& name) const {
  std::optional<std::string> path = files_.resolve(name);
  if (!path) throw std::runtime_error("drive not mapped: " + name);
  return *path;
}

void TestHost::write_file(const std::string& name, std::string_view content) {
  std::filesystem::path path = posix_path(name);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary);
  file.write(content.data(), static_cast<std::streamsize>(content.size()));
}

// An empty file gives an empty string; nullopt means that the file could not be opened.
std::optional<std::string> TestHost::file_content(const std::string& name) const {
  std::ifstream file(posix_path(name), std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void TestHost::erase_file(const std::string& name) { std::filesystem::remove(posix_path(name)); }

void TestHost::lock_file(const std::string& name) {
  std::filesystem::path path = posix_path(name);
  std::filesystem::create_directories(path.parent_path());
  int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
  // LOCK_NB makes a lock held elsewhere throw at once instead of hanging the test. A flock lock
  // belongs to this open of the file, so it also conflicts with another open in the same process,
  // and it lasts while the descriptor in locks_ stays open.
  if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    throw std::runtime_error("cannot lock " + path.string());
  }
  locks_.push_back(fd);
}

int TestHost::interrupted() {
  ++interrupt_questions_;
  // With interrupt_at_ at 3, the first two questions get 0 and the third and later ones get the
  // signal. An interrupt_at_ of 0 means never.
  return interrupt_at_ > 0 && interrupt_questions_ >= interrupt_at_ ? interrupt_signal_ : 0;
}

bool TestHost::read_console_line(std::string& line) {
  if (input_.empty()) return false;
  line = input_.front();
  input_.pop_front();
  return true;
}

// UTC is used so that results don't depend on the time zone of the machine. The year becomes the
// full one and the day of the year starts at 1, while the month still starts at 0.
LocalTime TestHost::local_time(int64_t seconds) {
  time_t t = static_cast<time_t>(seconds);
  struct tm tm {};
  ::gmtime_r(&t, &tm);
  return LocalTime{tm.tm_sec,      tm.tm_min, tm.tm_hour,        tm.tm_mday,
                   tm.tm_mon,      tm.tm_year + 1900, tm.tm_yday + 1, tm.tm_wday};
}

double TestHost::steady_seconds() {
  if (steady_.empty()) return 0.0;
  // The index stops at the last reading: 1.0 and 2.5 give 1.0, 2.5, 2.5 and so on.
  double value = steady_[std::min(steady_next_, steady_.size() - 1)];
  ++steady_next_;
  return value;
}

bool TestHost::allocation_fails(std::string_view kind) {
  auto it = fail_allocation_.find(kind);
  if (it == fail_allocation_.end()) return false;
  // The stored number counts down and matches 0 just once. From 2, the first call leaves 1 and
  // succeeds, the second reaches 0 and fails, and later calls go below 0 and succeed.
  return --it->second == 0;
}

std::unique_ptr<Stream> TestHost::open_file(const std::string& full_name,
                                            const std::string& mode) {
  bool reading = !mode.empty() && mode[0] == 'r';
  record((reading ? "open r " : "create ") + full_name);
  auto hook = on_open_.find(full_name);
  if (hook != on_open_.end()) {
    // The actions are taken out of the map before they run, so one that opens the same file
    // doesn't set them off again, and one that registers a new hook doesn't disturb this loop.
    std::vector<std::function<void()>> actions = std::move(hook->second);
    on_open_.erase(hook);
    for (const std::function<void()>& action : actions) action();
  }
  // Looked up after the hooks, so an action can still make this very open fail.
  auto failing = fail_open_.find(full_name);
  if (failing != fail_open_.end()) {
    int& nth = failing->second;
    if (nth == 0) return nullptr;
    if (nth > 0 && --nth == 0) {
      // Left at 0, the entry would make every later open fail too.
      nth = -1;  // only that one open fails
      return nullptr;
    }
  }
  std::unique_ptr<Stream> inner = files_.open(full_name, mode);
  if (!inner) return nullptr;
  return std::make_unique<RecordedStream>(*this, full_name, std::move(inner));
}

bool TestHost::remove_file(const std::string& full_name) {
  record("remove " + full_name);
  return files_.remove(full_name);
}

std::optional<DiskFree> TestHost::free_space(const std::string& full_name) {
  char drive = drive_of(full_name);
  auto it = free_bytes_.find(drive);
  // The last value is the drive letter as a number, so names on the same drive get the same one
  // and different drives differ.
  return DiskFree{it == free_bytes_.end() ? kDefaultFreeBytes : it->second, 1, 1,
                  static_cast<uint64_t>(drive)};
}

std::optional<uint64_t> TestHost::write_limit(const std::string& full_name) const {
  auto it = fail_write_.find(full_name);
  if (it == fail_write_.end()) return std::nullopt;
  return it->second;
}

void TestHost::use_space(const std::string& full_name, uint64_t bytes) {
  if (!writes_use_space_) return;
  // The first write to a drive with no set amount enters the default, which then shrinks.
  auto it = free_bytes_.try_emplace(drive_of(full_name), kDefaultFreeBytes).first;
  // Stops at 0, since the unsigned subtraction would wrap round to a huge amount: 100 free less
  // 150 written leaves 0.
  it->second = it->second > bytes ? it->second - bytes : 0;
}

}  // namespace synthor
