// A whole run of a definition file. The input is DEF.DEF, and its own @PROCESS chooses the run
// mode (RUN unless it says otherwise). A line "%% file NAME" ends DEF.DEF and begins another
// file of that name (relative to C:\WORK, or a full name), so that includes and table files
// are read too.
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "app/driver.h"
#include "fuzz_support.h"

namespace synthor::fuzz {
namespace {

constexpr std::string_view kFileHead = "%% file ";
constexpr int kMaxFiles = 8;

// Where the next "%% file " line begins at or after `from`, or the end of the input.
size_t next_head(std::string_view input, size_t from) {
  for (size_t at = input.find(kFileHead, from); at != std::string_view::npos;
       at = input.find(kFileHead, at + 1)) {
    if (at == 0 || input[at - 1] == '\n') return at;
  }
  return input.size();
}

void write_files(TestHost& host, std::string_view input) {
  size_t end = next_head(input, 0);
  host.write_file("DEF.DEF", input.substr(0, end));
  for (int files = 1; end < input.size() && files < kMaxFiles; ++files) {
    size_t name_start = end + kFileHead.size();
    size_t line_end = input.find('\n', name_start);
    if (line_end == std::string_view::npos) return;
    std::string name(input.substr(name_start, line_end - name_start));
    end = next_head(input, line_end + 1);
    // A name the host cannot hold (a NUL byte, a folder, an unmapped drive) makes no file.
    if (name.empty() || name.find('\0') != std::string::npos) continue;
    try {
      host.write_file(name, input.substr(line_end + 1, end - line_end - 1));
    } catch (const std::exception&) {
    }
  }
}

}  // namespace
}  // namespace synthor::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  synthor::TestHost host;
  // A small disk, so that a large record count ends at the free-space check instead of
  // running past the time an input may take.
  for (char drive = 'A'; drive <= 'Z'; ++drive) host.set_free_bytes(drive, 2u << 20);
  host.set_writes_use_space(true);
  synthor::fuzz::write_files(host, synthor::fuzz::as_text(data, size));
  int exit_code = synthor::run_synthor(host, {"SYNTHOR", "DEF.DEF"});
  synthor::fuzz::check_run_ended(host, exit_code);
  return 0;
}
