// The field data specification parser: the input is one specification, tried as test mode
// tries a line (macros replaced, normalised, parsed, and valued with length 80 when the parse
// stored no message) on a context that has loaded a definition with one of each value list.
#include <cstdint>

#include "app/driver.h"
#include "core/context.h"
#include "core/errors.h"
#include "core/run_ended.h"
#include "core/run_state.h"
#include "core/text.h"
#include "datatypes/registry.h"
#include "fuzz_support.h"
#include "language/macros.h"

namespace synthor::fuzz {
namespace {

void load_lists(Synthor& s, TestHost& host) {
  host.write_file("DEF.DEF", kListsDefinition);
  host.write_file("NAMES.TBL", kNamesTable);
  try {
    start_up(s);
    check_field_data_types(s);
    s.run.active_mode = kModeRun;
    load_parameters(s, "DEF.DEF");
  } catch (const RunEnded& ended) {
    fail(host, "the definition of the value lists does not load", ended.exit_code);
  }
}

void try_specification(Synthor& s, std::string line) {
  expand_macros(s, line);
  normalise_text(s, line, kNormaliseCutComment);
  FieldSpec spec;
  spec.text = line;
  field_data_syntax(s, spec);
  if (used_error_rows(s) == 0) {
    std::string value;
    specification_value(s, spec, 80, value);
    if (value.size() > 80) std::abort();
    specification_size(s, spec, 80);
  }
  for (std::string& row : s.errors.rows) row.clear();
}

}  // namespace
}  // namespace synthor::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace synthor;
  TestHost host;
  Synthor s(host);
  fuzz::load_lists(s, host);
  s.run.active_mode = kModeTest;
  int exit_code = 0;
  try {
    fuzz::try_specification(s, std::string(fuzz::as_text(data, size)));
    end_run(s, kLevelNone);
  } catch (const RunEnded& ended) {
    exit_code = ended.exit_code;
  }
  if (exit_code != 0) fuzz::check_run_ended(host, exit_code);
  return 0;
}
