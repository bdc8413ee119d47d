#pragma once
// Programs run as subprocesses in a folder of their own: the built synthor, and the tools
// that judge what it wrote.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace synthor::testing {

struct Outcome {
  int exit_code = -1;  // -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Runs in the child just before the program starts, after its standard streams are set up:
// to close a descriptor, point one elsewhere or set a limit, as a hostile machine would.
using ChildSetUp = std::function<void()>;

class TemporaryFolder;

// A program started in `folder` as run_program starts it, running while the caller goes on.
class RunningProgram {
 public:
  RunningProgram(const std::filesystem::path& folder, const std::vector<std::string>& argv,
                 const std::string& input = "", const ChildSetUp& set_up = nullptr);
  // Kills a child that still runs, and waits for it.
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  pid_t pid() const { return pid_; }
  // Waits for the program to end.
  Outcome finish();

 private:
  std::unique_ptr<TemporaryFolder> streams_;
  pid_t pid_ = -1;
};

// Limits of the machine a program runs on, in bytes; 0 leaves a limit as it is.
struct Limits {
  uint64_t address_space = 0;  // RLIMIT_AS: all the memory the process may map
  uint64_t stack = 0;          // RLIMIT_STACK
};

// Runs argv[0] (searched along PATH unless it holds a "/") with the rest as its arguments in
// `folder`, with `input` as its standard input, in UTC and without DPATH and
// SOURCE_DATE_EPOCH.
Outcome run_program(const std::filesystem::path& folder, const std::vector<std::string>& argv,
                    const std::string& input = "", const ChildSetUp& set_up = nullptr);

// Runs the program as run_program does, but with a terminal of `columns` columns as its
// standard input, output and error; `out` holds what the terminal received.
Outcome run_in_terminal(const std::filesystem::path& folder, const std::vector<std::string>& argv,
                        int columns);

// A set-up that puts the child within `limits`.
ChildSetUp within(const Limits& limits);

std::string read_bytes(const std::filesystem::path& path);
void write_bytes(const std::filesystem::path& path, const std::string& bytes);

// A new empty folder under the temporary folder, removed with everything in it at the end.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace synthor::testing
