#pragma once
// Programs run as subprocesses in a folder of their own: the built synthor, and the tools
// that judge what it wrote.
#include <filesystem>
#include <string>
#include <vector>

namespace synthor::testing {

struct Outcome {
  int exit_code = -1;  // -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Runs argv[0] (searched along PATH unless it holds a "/") with the rest as its arguments in
// `folder`, with `input` as its standard input, in UTC and without DPATH and
// SOURCE_DATE_EPOCH.
Outcome run_program(const std::filesystem::path& folder, const std::vector<std::string>& argv,
                    const std::string& input = "");

// Runs the program as run_program does, but with a terminal of `columns` columns as its
// standard input, output and error; `out` holds what the terminal received.
Outcome run_in_terminal(const std::filesystem::path& folder, const std::vector<std::string>& argv,
                        int columns);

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
