#include "datatypes/date_commands.h"

#include <optional>
#include <string_view>
#include <vector>

#include "core/context.h"
#include "core/errors.h"
#include "core/print.h"
#include "core/run_state.h"
#include "core/status.h"
#include "datatypes/date_engine.h"
#include "language/args.h"

namespace synthor {
namespace {

// The format list of a @DATE or @TIME command, checked against the formats of its class; an
// item of another class ends the run. Nothing after a syntax error that returned.
std::optional<std::string> checked_list(Synthor& s, const std::string& command, unsigned classes) {
  std::vector<Argument> args = arguments("tt");
  if (get_args(s, "", command, args, ',') < 0) return std::nullopt;
  FormatList checked;
  std::string_view unknown;
  if (!split_format_list(s, args[1].text, classes, checked, &unknown)) {
    std::string item(unknown);
    if (classes == kDateFormats) {
      add_error(s, "Unknown DATE format: %s", item.c_str());
    } else {
      add_error(s, "Unknown TIME format: %s", item.c_str());
    }
    end_run(s, kLevelLoad);
  }
  return std::move(args[1].text);
}

// The new list written with the start date and time; the working date and time stay as they
// are.
std::string example(Synthor& s, FormatItem::Kind list) {
  DateTime start;
  load_date(start, s.run.clock);
  settle(start);
  std::string text;
  write_current_list(s, list, start, text);
  return text;
}

}  // namespace

std::string created_text(Synthor& s) {
  constexpr std::string_view kDateLine = "\"Created \"&DATE&\" at \"&TIME";
  constexpr size_t kDateLineLength = 73;
  // The start date and time, settled, as a DATETIME element of that list writes them. The
  // working date and time are read by no one but the next DATETIME request, which loads them
  // anew, so this one needs none of its own.
  DateTime date;
  load_date(date, s.run.clock);
  settle(date);
  std::string out;
  format_list(s, kDateLine, date, out);
  if (out.size() > kDateLineLength) out.resize(kDateLineLength);
  return out;
}

void date_command(Synthor& s, const std::string& command) {
  s.errors.syntax_message = "@DATE, format [ &format ] [\"text\"]";
  std::optional<std::string> list = checked_list(s, command, kDateFormats);
  if (!list) return;
  s.run.date_format = std::move(*list);
  if (trace_wanted(s, kShowSetting, kDateTimeLevel)) {
    status_print(s, 1, ">> DATE: %s (%s)\n", s.run.date_format.c_str(),
                 example(s, FormatItem::kDateList).c_str());
  }
}

void time_command(Synthor& s, const std::string& command) {
  s.errors.syntax_message = "@TIME, format [ &format ] [&\"text\"]";
  std::optional<std::string> list = checked_list(s, command, kTimeFormats);
  if (!list) return;
  s.run.time_format = std::move(*list);
  if (trace_wanted(s, kShowSetting, kDateTimeLevel)) {
    status_print(s, 1, ">> TIME: %s (%s)\n", s.run.time_format.c_str(),
                 example(s, FormatItem::kTimeList).c_str());
  }
}

}  // namespace synthor
