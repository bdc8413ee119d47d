#pragma once
// Programs run as subprocesses in a folder of their own: the built synthor, and the tools
// that judge what it wrote.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace synthor::testing {

struct Outcome {
  int exit_code = -1;  // -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Limits of the machine a program runs on, in bytes; 0 leaves a limit as it is.
struct Limits {
  uint64_t address_space = 0;  // RLIMIT_AS: all the memory the process may map
  uint64_t stack = 0;          // RLIMIT_STACK
};

// Runs argv[0] (searched along PATH unless it holds a "/") with the rest as its arguments in
// `folder`, with `input` as its standard input, in UTC and without DPATH and
// SOURCE_DATE_EPOCH, within `limits`.
Outcome run_program(const std::filesystem::path& folder, const std::vector<std::string>& argv,
                    const std::string& input = "", const Limits& limits = {});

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
