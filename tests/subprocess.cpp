/*
 * Runs programs in child processes for the tests and collects their exit code and output. A run
 * forks, and the child points its standard streams at files in a temporary folder or at a
 * pseudo-terminal, then changes folder, fixes the environment, applies the caller's set-up and
 * execs. The parent waits for it and returns what it wrote. A child that cannot get its streams or
 * folder, or cannot exec, exits with 127.
 */
#include "subprocess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace synthor::testing {

namespace fs = std::filesystem;

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_bytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

namespace {

// In the child: the environment of every run, the set-up, then the program.
[[noreturn]] void start(const fs::path& folder, const std::vector<std::string>& argv,
                        const ChildSetUp& set_up) {
  // _exit skips the exit handlers and stdio buffers copied from the test process.
  if (::chdir(folder.c_str()) != 0) ::_exit(127);
  ::setenv("TZ", "UTC", 1);
  ::unsetenv("DPATH");
  ::unsetenv("SOURCE_DATE_EPOCH");
  if (set_up) set_up();
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  ::execvp(args[0], args.data());
  ::_exit(127);
}

// Zero leaves the limit as inherited. Otherwise soft and hard limit are both set, so an
// unprivileged program cannot raise it again.
bool set_limit(int resource, uint64_t bytes) {
  if (bytes == 0) return true;
  rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  return ::setrlimit(resource, &limit) == 0;
}

}  // namespace

ChildSetUp within(const Limits& limits) {
  return [limits] {
    if (!set_limit(RLIMIT_AS, limits.address_space) || !set_limit(RLIMIT_STACK, limits.stack)) {
      ::_exit(127);
    }
  };
}

RunningProgram::RunningProgram(const fs::path& folder, const std::vector<std::string>& argv,
                               const std::string& input, const ChildSetUp& set_up)
    : streams_(std::make_unique<TemporaryFolder>()) {
  fs::path in = streams_->path() / "stdin";
  fs::path out = streams_->path() / "stdout";
  fs::path err = streams_->path() / "stderr";
  write_bytes(in, input);
  // Text still buffered at the fork would be copied into the child and written twice.
  std::fflush(nullptr);
  pid_ = ::fork();
  if (pid_ == 0) {
    if (!std::freopen(in.c_str(), "rb", stdin) || !std::freopen(out.c_str(), "wb", stdout) ||
        !std::freopen(err.c_str(), "wb", stderr)) {
      ::_exit(127);
    }
    start(folder, argv, set_up);
  }
}

RunningProgram::~RunningProgram() {
  // After finish() pid_ is -1, and kill(-1) would signal every process the user may signal.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  ::waitpid(pid_, &status, 0);
}

Outcome RunningProgram::finish() {
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  Outcome outcome;
  // A child ended by a signal gives -1, so a crash differs from every real exit code, 0 to 255.
  outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.out = read_bytes(streams_->path() / "stdout");
  outcome.err = read_bytes(streams_->path() / "stderr");
  return outcome;
}

Outcome run_program(const fs::path& folder, const std::vector<std::string>& argv,
                    const std::string& input, const ChildSetUp& set_up) {
  return RunningProgram(folder, argv, input, set_up).finish();
}

Outcome run_in_terminal(const fs::path& folder, const std::vector<std::string>& argv, int columns) {
  int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  std::string terminal = ::ptsname(master);
  struct winsize size {};
  size.ws_row = 50;
  size.ws_col = static_cast<unsigned short>(columns);
  ::ioctl(master, TIOCSWINSZ, &size);
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    // The child leads a new session without a terminal by now, which TIOCSCTTY requires.
    int slave = ::open(terminal.c_str(), O_RDWR);
    if (slave < 0) ::_exit(127);
    ::ioctl(slave, TIOCSCTTY, 0);
    for (int fd = 0; fd < 3; ++fd) ::dup2(slave, fd);
    // A slave numbered 0 to 2 is itself a standard stream and must stay open.
    if (slave > 2) ::close(slave);
    ::close(master);
    start(folder, argv, nullptr);
  }
  Outcome outcome;
  char buffer[4096];
  // Reading comes before waitpid, since a child that fills the terminal's buffer would block
  // forever. Standard error arrives mixed into out, and err stays empty.
  for (;;) {
    ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got > 0) {
      outcome.out.append(buffer, static_cast<size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // the terminal's last user has gone
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(master);
  outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

TemporaryFolder::TemporaryFolder() {
  // mkdtemp replaces the X's in place, so pattern then holds the real name.
  std::string pattern = (fs::temp_directory_path() / "synthor-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
  path_ = fs::canonical(pattern);
}

TemporaryFolder::~TemporaryFolder() {
  // With an error code, remove_all reports a failed removal here instead of throwing from the
  // destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace synthor::testing
