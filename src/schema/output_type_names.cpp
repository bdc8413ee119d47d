/*
 * Maps output type names to table positions and positions to descriptions; a miss records an error
 * and ends the run, so callers need no failure value.
 */
#include "schema/output_type_names.h"

#include <iterator>
#include <string>

#include "core/context.h"
#include "core/errors.h"

namespace synthor {

constexpr int32_t kOutputTypeCount = static_cast<int32_t>(std::size(kOutputTypeNames));

int32_t find_output_type(Synthor& s, std::string_view name) {
  for (int32_t index = 0; index < kOutputTypeCount; ++index) {
    if (name == kOutputTypeNames[index].name) return index;
  }
  // The view need not end in a zero byte, which %s requires, so a string copy is printed.
  add_error(s, "Unknown OUTPUT TYPE: %s", std::string(name).c_str());
  end_run(s, kLevelLoad);
}

void check_output_type_index(Synthor& s, int32_t index) {
  if (index < 0 || index >= kOutputTypeCount) {
    add_error(s, "Output type out of bounds (%d)", index);
    end_run(s, kLevelInternal);
  }
}

const char* output_type_text(Synthor& s, int32_t index) {
  check_output_type_index(s, index);
  return kOutputTypeNames[index].description;
}

}  // namespace synthor
