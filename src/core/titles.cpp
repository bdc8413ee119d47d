/*
 * Checks a title or repeat request first and carries it out only when no fault text comes back;
 * otherwise the fault is stored and the run ends.
 */
#include "core/titles.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/format.h"
#include "core/print.h"

namespace synthor {
namespace {

// The callers go straight on to the layout after their check, so this must not return.
[[noreturn]] void layout_fault(Synthor& s, std::string_view function, const std::string& fault) {
  internal_error(s, function);
  add_error_message(s, fault);
  end_run(s, kLevelRuntime);
}

}  // namespace

int title_line(Synthor& s, Stream& stream, std::string_view text, int style,
               std::string_view date_line) {
  std::string fault = title_fault(text, style);
  if (!fault.empty()) layout_fault(s, "title_line", fault);
  return draw_title(stream, text, style, date_line);
}

void status_title(Synthor& s, std::string_view text, int style) {
  count_status_lines(s, title_line(s, s.status_stream(), text, style));
}

std::string repeat_char(Synthor& s, char character, int count) {
  std::string fault = repeat_fault(count);
  if (!fault.empty()) layout_fault(s, "repeat_char", fault);
  // A negative count gives an empty text; cast directly, it would become a huge size.
  return std::string(count > 0 ? static_cast<size_t>(count) : 0, character);
}

}  // namespace synthor
