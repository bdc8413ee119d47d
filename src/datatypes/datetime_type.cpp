// DATETIME: the start date and time of the run, moved by actions, settled and written through
// a format list. Every request starts again from the start date and time, so an element
// gives every record the same value until @DATE or @TIME change a list it writes.
#include <algorithm>
#include <charconv>
#include <climits>
#include <span>
#include <vector>

#include "core/context.h"
#include "core/run_state.h"
#include "core/text.h"
#include "datatypes/datatype_state.h"
#include "datatypes/date_engine.h"
#include "datatypes/element_plan.h"
#include "datatypes/registry.h"
#include "datatypes/workers.h"

namespace synthor {
namespace {

struct DateAction {
  int entry;
  int32_t count;
};

struct DateTimeParams : ElementParams {
  FormatList format;
  std::vector<DateAction> actions;
  bool writes_lists = false;  // a DATE or TIME item reads the current lists
  // The last value, and what it was made from: the same start and lists give the same value.
  bool cached = false;
  StartupClock clock;
  std::string date_list;
  std::string time_list;
  std::string value;
};

bool same_clock(const StartupClock& a, const StartupClock& b) {
  return a.second == b.second && a.minute == b.minute && a.hour == b.hour && a.day == b.day &&
         a.month == b.month && a.year == b.year && a.year_day == b.year_day;
}

bool cache_holds(const Synthor& s, const DateTimeParams& p) {
  return p.cached && same_clock(p.clock, s.run.clock) &&
         (!p.writes_lists || (p.date_list == s.run.date_format && p.time_list == s.run.time_format));
}

// The leading decimal number of a text with an optional sign, 0 when there is none; a number
// beyond the signed 32-bit range counts as its nearest limit.
int32_t leading_number(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && is_digit(text[i]); ++i) {
    value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{INT32_MAX} + 1);
  }
  if (negative) value = -value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

void move_working(Synthor& s, std::span<const DateAction> actions, bool settled) {
  DateTime& working = s.datatypes.dates.working;
  load_date(working, s.run.clock);
  for (const DateAction& action : actions) apply_action(working, action.entry, action.count);
  if (settled) settle(working);
}

}  // namespace

std::unique_ptr<ElementParams> parse_datetime(Synthor& s, std::string_view params) {
  auto parsed = std::make_unique<DateTimeParams>();
  size_t split = item_end(s, params, 0, ';');
  std::string_view format = params.substr(0, split);
  std::string_view actions = split < params.size() ? params.substr(split + 1) : "";

  for (size_t at = 0; at < actions.size();) {
    size_t end = item_end(s, actions, at, '&');
    std::string_view item = actions.substr(at, end - at);
    at = end < actions.size() ? end + 1 : end;
    int entry = item.empty() ? -1 : find_date_entry(item.substr(0, 1), kActions);
    if (entry < 0) {
      // The actions before the unknown letter have moved the working date.
      move_working(s, parsed->actions, false);
      return nullptr;
    }
    parsed->actions.push_back(DateAction{entry, leading_number(item.substr(1))});
  }
  if (!split_format_list(s, format, kDateFormats | kTimeFormats, parsed->format)) {
    move_working(s, parsed->actions, true);
    return nullptr;
  }
  for (const FormatItem& item : parsed->format.items) {
    if (item.kind == FormatItem::kDateList || item.kind == FormatItem::kTimeList) {
      parsed->writes_lists = true;
    }
  }
  return parsed;
}

bool work_datetime(Synthor& s, ElementParams& params, int request, int length, std::string& out) {
  auto& p = static_cast<DateTimeParams&>(params);
  // Records ask for the same value again and again; the working date it leaves behind is
  // read by nothing but the next request, which loads it anew.
  if (request == kValue && cache_holds(s, p)) {
    out.assign(p.value);
    cut_value(out, kMaxDateText, length);
    return true;
  }
  // A size request leaves the actions out: the size is that of the start date and time.
  move_working(s, request == kSize ? std::span<const DateAction>() : p.actions, true);
  if (request == kCheck) return true;
  out.clear();
  write_format_list(s, p.format, s.datatypes.dates.working, out);
  if (request == kSize) {
    char digits[16];
    auto result = std::to_chars(digits, digits + sizeof digits, out.size());
    out.assign(digits, result.ptr);
    return true;
  }
  p.value.assign(out);
  p.clock = s.run.clock;
  p.date_list.assign(s.run.date_format);
  p.time_list.assign(s.run.time_format);
  p.cached = true;
  cut_value(out, kMaxDateText, length);
  return true;
}

void plan_datetime(Synthor& s, ElementParams& params, int length, ElementOp& op) {
  // The start date and time and the format lists stay as they are for the whole run, so
  // every value of the element is this one.
  op.tag = ElementTag::kConst;
  op.use = kDateTimeType - 1;
  work_datetime(s, params, kValue, length, op.text);
  op.cut = static_cast<uint16_t>(op.text.size());
}

}  // namespace synthor
