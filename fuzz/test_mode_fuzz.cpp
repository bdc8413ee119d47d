// Test mode input: a definition with one of each value list and "@PROCESS, TEST", and the
// input as the lines typed at the console, one per line feed.
#include <cstdint>
#include <string>

#include "app/driver.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace synthor;
  TestHost host;
  host.write_file("DEF.DEF", std::string(fuzz::kListsDefinition) + "@PROCESS, TEST\n");
  host.write_file("NAMES.TBL", fuzz::kNamesTable);
  std::string_view input = fuzz::as_text(data, size);
  while (!input.empty()) {
    size_t end = input.find('\n');
    host.add_console_input(std::string(input.substr(0, end)));
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  }
  int exit_code = run_synthor(host, {"SYNTHOR", "DEF.DEF"});
  fuzz::check_run_ended(host, exit_code);
  return 0;
}
