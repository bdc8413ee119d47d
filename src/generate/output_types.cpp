#include "generate/output_types.h"

#include "run/synthor.h"

namespace synthor {
namespace {

struct OutputType {
  const char* name;
  const char* description;
};

constexpr OutputType kOutputTypes[] = {
    {"COMMA", "Comma Delimited"},
    {"FIXEDLENGTH", "Fixed Length"},
};

constexpr int32_t kOutputTypeCount = static_cast<int32_t>(std::size(kOutputTypes));

}  // namespace

int32_t find_output_type(Synthor& s, std::string_view name) {
  for (int32_t index = 0; index < kOutputTypeCount; ++index) {
    if (name == kOutputTypes[index].name) return index;
  }
  add_error(s, "Unknown OUTPUT TYPE: %s", std::string(name).c_str());
  end_run(s, kLevelLoad);
}

const char* output_type_text(Synthor& s, int32_t index) {
  if (index < 0 || index >= kOutputTypeCount) {
    add_error(s, "Output type out of bounds (%d)", index);
    end_run(s, kLevelInternal);
  }
  return kOutputTypes[index].description;
}

void write_output(Synthor&, int32_t, FILE_DEF*, int32_t, int, std::string_view) {}

void check_output_types(Synthor&) {}

}  // namespace synthor
