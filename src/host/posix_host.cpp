#include "host/posix_host.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "host/console_buffer.h"
#include "host/cp437.h"
#include "host/terminal_line.h"

namespace synthor {
namespace {

// The signal number of the first interrupt caught while interrupts are watched. The one
// mutable global of the program: a signal handler can reach nothing else.
volatile std::sig_atomic_t caught_interrupt = 0;

extern "C" void note_interrupt(int signal) { caught_interrupt = signal; }

constexpr int kInterrupts[] = {SIGINT, SIGTERM};

double coarse_seconds() {
  struct timespec now {};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The width of the terminal of standard error in columns, 0 when unknown. Asked at each
// hand-over of standard error, so that a resized window is followed.
size_t terminal_columns() {
  struct winsize size {};
  return ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

// Writes console bytes, through the terminal's line where there is one; whether the bytes
// went to the stdio stream without an error.
bool write_console(FILE* file, bool translate, TerminalLine* screen, std::string_view bytes) {
  std::string shown;
  if (screen != nullptr) {
    screen->show(bytes, shown);
    bytes = shown;
  }
  if (translate) {
    std::string text = cp437_to_utf8(bytes);
    return std::fwrite(text.data(), 1, text.size(), file) == text.size();
  }
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

// The failure state of a console stream: once a write or a flush has failed, the stream
// stays failed and keeps the system's error number of the first failure. A write to a pipe
// without a reader ends the process by SIGPIPE before this sees it, unless the signal is
// ignored; then it is a failure like any other.
class ConsoleFailure {
 public:
  // Notes the outcome of a stdio call on `file`; false once the stream has failed.
  bool note(bool succeeded, FILE* file) {
    if ((!succeeded || std::ferror(file) != 0) && code_ == 0) code_ = errno != 0 ? errno : EIO;
    return code_ == 0;
  }
  int code() const { return code_; }

 private:
  int code_ = 0;
};

// The standard error stream, held back in a ConsoleBuffer and handed on when due, after what
// `before` (standard output) holds; bytes above 127 go out as UTF-8 when `translate` is set.
// On a terminal the bytes pass through its line (`screen`).
class ErrorConsole : public Stream {
 public:
  ErrorConsole(FILE* file, bool translate, TerminalLine* screen, FILE* before)
      : file_(file),
        translate_(translate),
        screen_(screen),
        buffer_(screen != nullptr),
        before_(before) {}
  void write(std::string_view bytes) override {
    if (buffer_.add(bytes, coarse_seconds())) flush();
  }
  bool read_line(std::string&, size_t) override { return false; }
  int64_t tell() override { return 0; }
  bool seek(int64_t) override { return false; }
  bool close() override { return flush(); }
  bool flush() override {
    if (buffer_.held().empty()) return failure_.code() == 0;
    std::fflush(before_);
    if (screen_ != nullptr) screen_->set_columns(terminal_columns());
    bool written = write_console(file_, translate_, screen_, buffer_.held());
    buffer_.handed_over(coarse_seconds());
    return failure_.note(std::fflush(file_) == 0 && written, file_);
  }
  int failure_code() const override { return failure_.code(); }

 private:
  FILE* file_;
  bool translate_;
  TerminalLine* screen_;
  ConsoleBuffer buffer_;
  FILE* before_;
  ConsoleFailure failure_;
};

// The standard output stream. What standard error holds is handed on first, so the two keep
// their order on a shared screen or in a shared file. On the terminal of standard error the
// bytes pass through its line (`screen`), so that they never mix with a progress line.
class ConsoleOut : public Stream {
 public:
  ConsoleOut(FILE* file, bool translate, TerminalLine* screen, Stream& before)
      : file_(file), translate_(translate), screen_(screen), before_(before) {}
  void write(std::string_view bytes) override {
    before_.flush();
    failure_.note(write_console(file_, translate_, screen_, bytes), file_);
  }
  bool read_line(std::string&, size_t) override { return false; }
  int64_t tell() override { return 0; }
  bool seek(int64_t) override { return false; }
  bool close() override { return flush(); }
  bool flush() override { return failure_.note(std::fflush(file_) == 0, file_); }
  int failure_code() const override { return failure_.code(); }

 private:
  FILE* file_;
  bool translate_;
  TerminalLine* screen_;
  Stream& before_;
  ConsoleFailure failure_;
};

bool translate_terminal(int fd) {
#ifdef SYNTHOR_CONSOLE_CP437
  (void)fd;
  return false;
#else
  return ::isatty(fd) == 1;
#endif
}

// Whether two descriptors are the same terminal.
bool same_terminal(int a, int b) {
  struct stat first {};
  struct stat second {};
  return ::isatty(a) == 1 && ::isatty(b) == 1 && ::fstat(a, &first) == 0 &&
         ::fstat(b, &second) == 0 && first.st_rdev == second.st_rdev;
}

std::string current_directory() {
  std::string buffer(4096, '\0');
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (buffer.size() > (1u << 20)) return "/";
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(buffer.find('\0'));
  return buffer;
}

std::string executable_path(const std::string& argv0, const std::string& cwd) {
  std::string buffer(4096, '\0');
  ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (length > 0 && static_cast<size_t>(length) < buffer.size()) {
    buffer.resize(static_cast<size_t>(length));
    return buffer;
  }
  if (argv0.find('/') == std::string::npos) return argv0;
  return argv0[0] == '/' ? argv0 : cwd + "/" + argv0;
}

}  // namespace

void open_closed_standard_streams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is the one closed, since those below it are open.
    int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened > fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

PosixHost::PosixHost(std::string argv0)
    : screen_(::isatty(STDERR_FILENO) == 1 ? std::make_unique<TerminalLine>() : nullptr),
      err_(std::make_unique<ErrorConsole>(stderr, translate_terminal(STDERR_FILENO), screen_.get(),
                                          stdout)),
      out_(std::make_unique<ConsoleOut>(
          stdout, translate_terminal(STDOUT_FILENO),
          same_terminal(STDOUT_FILENO, STDERR_FILENO) ? screen_.get() : nullptr, *err_)) {
  std::string cwd = current_directory();
  working_directory_ = posix_to_drive_form(cwd);
  std::string exe = executable_path(argv0, cwd);
  if (exe.find('/') == std::string::npos) {
    for (char& c : exe) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    program_path_ = exe;
  } else {
    program_path_ = posix_to_drive_form(exe);
  }
  files_.map_drive('C', "/");
  files_.set_base_path(working_directory_);
}

PosixHost::~PosixHost() {
  watch_interrupts(false);
  err_->flush();
  out_->flush();
  // No progress line stays behind for the shell's prompt.
  if (screen_ != nullptr) {
    std::string blank;
    screen_->clear(blank);
    std::fwrite(blank.data(), 1, blank.size(), stderr);
    std::fflush(stderr);
  }
}

void PosixHost::watch_interrupts(bool on) {
  if (on == watching_) return;
  watching_ = on;
  if (on) caught_interrupt = 0;
  for (size_t i = 0; i < std::size(kInterrupts); ++i) {
    if (!on) {
      if (replaced_[i]) ::sigaction(kInterrupts[i], &before_watch_[i], nullptr);
      replaced_[i] = false;
      continue;
    }
    ::sigaction(kInterrupts[i], nullptr, &before_watch_[i]);
    // Ignored, as in a script's background job: it stays so.
    if (before_watch_[i].sa_handler == SIG_IGN) continue;
    struct sigaction noting {};
    noting.sa_handler = note_interrupt;
    sigemptyset(&noting.sa_mask);
    // A write to a pipe goes on after the handler; the next interrupt ends the process.
    noting.sa_flags = SA_RESTART | SA_RESETHAND;
    replaced_[i] = ::sigaction(kInterrupts[i], &noting, nullptr) == 0;
  }
}

int PosixHost::interrupted() { return caught_interrupt; }

const volatile std::sig_atomic_t* PosixHost::interrupt_flag() { return &caught_interrupt; }

bool PosixHost::read_console_line(std::string& line) {
  err_->flush();
  out_->flush();
  if (!std::getline(std::cin, line)) return false;
  // The terminal echoed the line typed at it, and its line end.
  if (screen_ != nullptr && ::isatty(STDIN_FILENO) == 1) screen_->line_ended();
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

bool PosixHost::is_terminal(ConsoleStream stream) {
  return ::isatty(stream == ConsoleStream::kOutput ? STDOUT_FILENO : STDERR_FILENO) == 1;
}

int64_t PosixHost::calendar_seconds() {
  // The reproducible-builds convention: a fixed start time for the whole run.
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
    char* end = nullptr;
    long long value = std::strtoll(epoch, &end, 10);
    if (end != epoch && *end == '\0') return value;
  }
  return static_cast<int64_t>(::time(nullptr));
}

LocalTime PosixHost::local_time(int64_t seconds) {
  time_t t = static_cast<time_t>(seconds);
  struct tm tm {};
  ::localtime_r(&t, &tm);
  return LocalTime{tm.tm_sec,         tm.tm_min,        tm.tm_hour,
                   tm.tm_mday,        tm.tm_mon,        tm.tm_year + 1900,
                   tm.tm_yday + 1,    tm.tm_wday};
}

double PosixHost::console_seconds() { return coarse_seconds(); }

double PosixHost::steady_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::optional<std::string> PosixHost::dpath() {
  const char* value = std::getenv("DPATH");
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> PosixHost::environment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace synthor
