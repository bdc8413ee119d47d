#include "subprocess.h"

#include <signal.h>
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

RunningProgram::RunningProgram(const fs::path& folder, const std::vector<std::string>& argv,
                               const std::string& input, const ChildSetUp& set_up)
    : streams_(std::make_unique<TemporaryFolder>()) {
  fs::path in = streams_->path() / "stdin";
  fs::path out = streams_->path() / "stdout";
  fs::path err = streams_->path() / "stderr";
  write_bytes(in, input);
  std::fflush(nullptr);
  pid_ = ::fork();
  if (pid_ == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    if (!std::freopen(in.c_str(), "rb", stdin) || !std::freopen(out.c_str(), "wb", stdout) ||
        !std::freopen(err.c_str(), "wb", stderr)) {
      ::_exit(127);
    }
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
}

RunningProgram::~RunningProgram() {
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
  outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.out = read_bytes(streams_->path() / "stdout");
  outcome.err = read_bytes(streams_->path() / "stderr");
  return outcome;
}

Outcome run_program(const fs::path& folder, const std::vector<std::string>& argv,
                    const std::string& input, const ChildSetUp& set_up) {
  return RunningProgram(folder, argv, input, set_up).finish();
}

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (fs::temp_directory_path() / "synthor-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
  path_ = fs::canonical(pattern);
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace synthor::testing
