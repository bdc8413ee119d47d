#include <algorithm>
#include <limits>

#include "core/context.h"
#include "core/errors.h"
#include "core/text.h"
#include "datatypes/element_plan.h"
#include "datatypes/registry.h"
#include "language/settings_state.h"

namespace synthor {
namespace {

struct ProjectParams : ElementParams {
  bool size_given = false;
  int32_t size = 0;
};

// The decimal number at the start of the text, 0 when it does not begin with one; beyond the
// 32-bit range it stays at the nearest bound.
int32_t leading_number(std::string_view text) {
  size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  int64_t value = 0;
  for (; at < text.size() && is_digit(text[at]); ++at) {
    value = std::min<int64_t>(value * 10 + (text[at] - '0'), int64_t{1} << 32);
  }
  if (negative) value = -value;
  value = std::max<int64_t>(value, std::numeric_limits<int32_t>::min());
  return static_cast<int32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
}

}  // namespace

std::unique_ptr<ElementParams> parse_project(Synthor& s, std::string_view params) {
  auto parsed = std::make_unique<ProjectParams>();
  if (params.empty()) return parsed;
  parsed->size_given = true;
  parsed->size = leading_number(params);
  if (parsed->size < 1) {
    add_error_message(s, "Project size cannot be less than one");
    return nullptr;
  }
  return parsed;
}

bool work_project(Synthor& s, ElementParams& params, int request, int length, std::string& out) {
  ProjectParams& p = static_cast<ProjectParams&>(params);
  if (request == kSize) {
    size_answer(p.size_given, p.size, out);
  } else if (request == kValue) {
    int width = p.size_given ? p.size : length;
    size_t cut = width < 0 ? 0 : std::min(kMaxElementValue, static_cast<size_t>(width));
    out.assign(s.settings.project_title, 0, cut);
  }
  return true;
}

void plan_project(Synthor& s, ElementParams& params, int length, ElementOp& op) {
  // The project title is set while the definition loads, so every value is this one.
  op.tag = ElementTag::kConst;
  op.use = kProjectType - 1;
  work_project(s, params, kValue, length, op.text);
  op.cut = static_cast<uint16_t>(op.text.size());
}

}  // namespace synthor
