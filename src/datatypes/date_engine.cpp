#include "datatypes/date_engine.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/context.h"
#include "core/errors.h"
#include "core/run_state.h"
#include "core/text.h"
#include "datatypes/datatype_state.h"

namespace synthor {
namespace {

struct MonthRow {
  int days;  // in a common year
  const char* short_name;
  const char* long_name;
};

constexpr MonthRow kMonths[12] = {
    {31, "Jan", "January"}, {28, "Feb", "February"}, {31, "Mar", "March"},
    {30, "Apr", "April"},   {31, "May", "May"},      {30, "Jun", "June"},
    {31, "Jul", "July"},    {31, "Aug", "August"},   {30, "Sep", "September"},
    {31, "Oct", "October"}, {30, "Nov", "November"}, {31, "Dec", "December"},
};

struct WeekdayRow {
  const char* short_name;
  const char* long_name;
};

constexpr WeekdayRow kWeekdays[7] = {
    {"Sun", "Sunday"},   {"Mon", "Monday"}, {"Tue", "Tuesday"},  {"Wed", "Wednesday"},
    {"Thu", "Thursday"}, {"Fri", "Friday"}, {"Sat", "Saturday"},
};

// The weekday offsets of March to December (the first two entries are not used).
constexpr int kMonthOffsets[12] = {0, 3, 3, -1, 1, 4, -1, 2, 5, 0, 3, 5};

// Room for the text of one format: the longest is a date with a 64-bit year.
constexpr size_t kPieceSize = 64;

int64_t floor_div(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Writes a number as "%0*d" does: the sign, then the digits filled with zeros to `width`.
char* put_number(char* p, int64_t value, int width) {
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) {
    *p++ = '-';
    --width;
  }
  for (int fill = width - count; fill > 0; --fill) *p++ = '0';
  while (count > 0) *p++ = digits[--count];
  return p;
}

char* put_text(char* p, const char* text) {
  while (*text != '\0') *p++ = *text++;
  return p;
}

int hour_12(int hour) {
  if (hour == 0 || hour == 12) return 12;
  return hour > 12 ? hour - 12 : hour;
}

char* write_d(const DateTime& t, char* p) { return put_number(p, t.day, 0); }
char* write_d0(const DateTime& t, char* p) { return put_number(p, t.day, 2); }
char* write_j(const DateTime& t, char* p) { return put_number(p, t.year_day, 3); }
char* write_m(const DateTime& t, char* p) { return put_number(p, t.month + 1, 0); }
char* write_m0(const DateTime& t, char* p) { return put_number(p, t.month + 1, 2); }
char* write_ml(const DateTime& t, char* p) { return put_text(p, kMonths[t.month].long_name); }
char* write_ms(const DateTime& t, char* p) { return put_text(p, kMonths[t.month].short_name); }
char* write_w(const DateTime& t, char* p) { return put_number(p, t.weekday + 1, 0); }
char* write_wl(const DateTime& t, char* p) { return put_text(p, kWeekdays[t.weekday].long_name); }
char* write_ws(const DateTime& t, char* p) { return put_text(p, kWeekdays[t.weekday].short_name); }
char* write_y4(const DateTime& t, char* p) { return put_number(p, t.year, 4); }
char* write_y2(const DateTime& t, char* p) {
  char year[kPieceSize];
  char* end = write_y4(t, year);
  return std::copy(year + 2, end, p);
}
// Three pieces with a separator between them.
using Piece = char* (*)(const DateTime&, char*);
char* joined(const DateTime& t, char* p, char separator, Piece first, Piece second, Piece third) {
  p = first(t, p);
  *p++ = separator;
  p = second(t, p);
  *p++ = separator;
  return third(t, p);
}
char* write_dmy(const DateTime& t, char* p) {
  return joined(t, p, '.', write_d0, write_m0, write_y4);
}
char* write_mdy(const DateTime& t, char* p) {
  return joined(t, p, '.', write_m0, write_d0, write_y4);
}
char* write_ymd(const DateTime& t, char* p) {
  return joined(t, p, '.', write_y4, write_m0, write_d0);
}
char* write_am(const DateTime& t, char* p) { return put_text(p, t.hour < 12 ? "AM" : "PM"); }
char* write_h12(const DateTime& t, char* p) { return put_number(p, hour_12(t.hour), 2); }
char* write_h24(const DateTime& t, char* p) { return put_number(p, t.hour, 2); }
char* write_min(const DateTime& t, char* p) { return put_number(p, t.minute, 2); }
char* write_s(const DateTime& t, char* p) { return put_number(p, t.second, 2); }
char* write_hms12(const DateTime& t, char* p) {
  p = joined(t, p, ':', write_h12, write_min, write_s);
  *p++ = ' ';
  return write_am(t, p);
}
char* write_hms24(const DateTime& t, char* p) {
  return joined(t, p, ':', write_h24, write_min, write_s);
}

// Moves a field that runs from 0 to `top` by `count` single steps, a step past `top` going
// to 0 and one before 0 going to `top`; returns the steps carried into the next unit. A value
// above `top` (a leap second) steps forward to 0 and back one at a time.
int64_t cycle(int32_t& value, int32_t top, int64_t count) {
  int64_t carry = 0;
  if (value > top && count > 0) {
    value = 0;
    carry = 1;
    --count;
  } else if (value > top && count < 0) {
    int64_t steps = std::min<int64_t>(-count, value - top);
    value = static_cast<int32_t>(value - steps);
    count += steps;
  }
  if (count != 0) {
    int64_t span = static_cast<int64_t>(top) + 1;
    int64_t total = value + count;
    int64_t turns = floor_div(total, span);
    value = static_cast<int32_t>(total - turns * span);
    carry += turns;
  }
  return carry;
}

void move_years(DateTime& t, int64_t count) { t.year += count; }
void move_months(DateTime& t, int64_t count) { t.year += cycle(t.month, 11, count); }
void move_hours(DateTime& t, int64_t count) { cycle(t.hour, 23, count); }
void move_minutes(DateTime& t, int64_t count) { move_hours(t, cycle(t.minute, 59, count)); }
void move_seconds(DateTime& t, int64_t count) { move_minutes(t, cycle(t.second, 59, count)); }

// Days from 1970-01-01 of a valid date of the proleptic Gregorian calendar (month 1 to 12).
int64_t days_from_civil(int64_t year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  int64_t era = floor_div(year, 400);
  int64_t year_of_era = year - era * 400;
  int64_t day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

void civil_from_days(int64_t days, DateTime& t) {
  days += 719468;
  int64_t era = floor_div(days, 146097);
  int64_t day_of_era = days - era * 146097;
  int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  int64_t shifted_month = (5 * day_of_year + 2) / 153;
  int month = static_cast<int>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
  t.day = static_cast<int32_t>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
  t.month = month - 1;
  t.year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
}

// A day step forward past the end of the month goes to day 1 of the next month; one back
// below 1 goes to the last day of the month before. A day beyond the end of its month (after
// year or month actions) steps back within its month and forward into the next one.
void move_days(DateTime& t, int64_t count) {
  int length = month_length(t.year, t.month);
  if (t.day > length && count > 0) {
    t.day = 1;
    move_months(t, 1);
    --count;
  } else if (t.day > length && count < 0) {
    int64_t steps = std::min<int64_t>(-count, t.day - length);
    t.day = static_cast<int32_t>(t.day - steps);
    count += steps;
  }
  if (count == 0) return;
  civil_from_days(days_from_civil(t.year, t.month + 1, t.day) + count, t);
}

void move_weeks(DateTime& t, int64_t count) { move_days(t, count * 7); }

using FormatRoutine = char* (*)(const DateTime& date, char* out);
using ActionRoutine = void (*)(DateTime& date, int64_t count);

struct DateEntry {
  DateClass group;
  const char* name;
  FormatRoutine write;  // formats
  ActionRoutine move;   // actions
  FormatItem::Kind kind;
};

constexpr FormatItem::Kind F = FormatItem::kFormat;

constexpr DateEntry kTable[] = {
    {kDateFormat, "DATE", nullptr, nullptr, FormatItem::kDateList},
    {kDateFormat, "D", write_d, nullptr, F},
    {kDateFormat, "D0", write_d0, nullptr, F},
    {kDateFormat, "DMY", write_dmy, nullptr, F},
    {kDateFormat, "J", write_j, nullptr, F},
    {kDateFormat, "M", write_m, nullptr, F},
    {kDateFormat, "M0", write_m0, nullptr, F},
    {kDateFormat, "MDY", write_mdy, nullptr, F},
    {kDateFormat, "ML", write_ml, nullptr, F},
    {kDateFormat, "MS", write_ms, nullptr, F},
    {kDateFormat, "W", write_w, nullptr, F},
    {kDateFormat, "WL", write_wl, nullptr, F},
    {kDateFormat, "WS", write_ws, nullptr, F},
    {kDateFormat, "Y2", write_y2, nullptr, F},
    {kDateFormat, "Y4", write_y4, nullptr, F},
    {kDateFormat, "YMD", write_ymd, nullptr, F},
    {kTimeFormat, "TIME", nullptr, nullptr, FormatItem::kTimeList},
    {kTimeFormat, "AM", write_am, nullptr, F},
    {kTimeFormat, "H12", write_h12, nullptr, F},
    {kTimeFormat, "H24", write_h24, nullptr, F},
    {kTimeFormat, "HMS12", write_hms12, nullptr, F},
    {kTimeFormat, "HMS24", write_hms24, nullptr, F},
    {kTimeFormat, "MIN", write_min, nullptr, F},
    {kTimeFormat, "PM", write_am, nullptr, F},
    {kTimeFormat, "S", write_s, nullptr, F},
    {kAction, "Y", nullptr, move_years, F},
    {kAction, "M", nullptr, move_months, F},
    {kAction, "D", nullptr, move_days, F},
    {kAction, "W", nullptr, move_weeks, F},
    {kAction, "H", nullptr, move_hours, F},
    {kAction, "N", nullptr, move_minutes, F},
    {kAction, "S", nullptr, move_seconds, F},
};

// Marks a current list as being written while it lives.
class WritingList {
 public:
  explicit WritingList(bool& flag) : flag_(flag) { flag_ = true; }
  ~WritingList() { flag_ = false; }
  WritingList(const WritingList&) = delete;
  WritingList& operator=(const WritingList&) = delete;

 private:
  bool& flag_;
};

}  // namespace

bool is_leap_year(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int month_length(int64_t year, int month) {
  return kMonths[month].days + (month == 1 && is_leap_year(year) ? 1 : 0);
}

// The weekday as the date engine has always worked it out: the sum of the years and leap days,
// its fraction of a week taken in floating point with 0.9 added before the floor, then the
// month offsets and the day. It is kept as it is written rather than replaced by a plain
// modular sum, since every date the engine writes must keep its weekday.
int weekday_of(int64_t year, int month, int day) {
  int leap = is_leap_year(year) ? 1 : 0;
  int64_t sum = year + floor_div(year, 4) - floor_div(year, 100) + floor_div(year, 400);
  double f = static_cast<double>(sum) / 7.0;
  int m = static_cast<int>(std::floor((f - std::floor(f)) * 7.0 + 0.9)) - leap;
  if (m < 0) m += 7;
  if (month == 1) {
    m += 3;
  } else if (month > 1) {
    m += leap + kMonthOffsets[month];
  }
  if (m > 6) {
    m -= 7;
  } else if (m < 0) {
    m += 7;
  }
  m += day % 7;
  if (m > 7) {
    m -= 7;
  } else if (m < 1) {
    m += 7;
  }
  return m - 1;
}

int day_of_year(int64_t year, int month, int day) {
  int days = day;
  for (int before = 0; before < month; ++before) days += kMonths[before].days;
  if (month > 1 && is_leap_year(year)) ++days;
  return days;
}

int find_date_entry(std::string_view name, unsigned classes) {
  for (size_t i = 0; i < std::size(kTable); ++i) {
    if ((classes & (1u << kTable[i].group)) != 0 && name == kTable[i].name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

const char* date_entry_name(int entry) { return kTable[entry].name; }

void load_date(DateTime& date, const StartupClock& clock) {
  date.second = clock.second;
  date.minute = clock.minute;
  date.hour = clock.hour;
  date.day = clock.day;
  date.month = clock.month;
  date.year = clock.year;
  date.year_day = clock.year_day;
}

void apply_action(DateTime& date, int entry, int64_t count) { kTable[entry].move(date, count); }

// Settling steps five days back and five forward with the carries of move_days. A day beyond
// its month's end (31 February) first comes back to the end, so the round trip carries the
// days beyond it into the next month (2 March in a leap year). This is how the actions have
// always settled; a direct rule would have to give the same dates.
void settle(DateTime& date) {
  move_days(date, -5);
  move_days(date, 5);
  date.year_day = day_of_year(date.year, date.month, date.day);
  date.weekday = weekday_of(date.year, date.month, date.day);
}

bool split_format_list(Synthor& s, std::string_view text, unsigned classes, FormatList& list,
                       std::string_view* unknown) {
  list.items.clear();
  list.literals.clear();
  list.complete = true;
  std::string literal;
  for (size_t at = 0; at < text.size();) {
    size_t end = item_end(s, text, at, '&');
    std::string_view item = text.substr(at, end - at);
    at = end < text.size() ? end + 1 : end;
    FormatItem entry;
    if (!item.empty() && item[0] == '"') {
      int column = check_literal(s, item, '&');
      if (column != 0) syntax_error(s, item, column);
      literal.assign(item);
      normalise_text(s, literal, kNormaliseRemoveQuotes);
      entry.offset = static_cast<uint32_t>(list.literals.size());
      entry.length = static_cast<uint32_t>(literal.size());
      list.literals += literal;
    } else {
      int found = find_date_entry(item, classes & (kDateFormats | kTimeFormats));
      if (found < 0) {
        if (unknown != nullptr) *unknown = item;
        list.complete = false;
        return false;
      }
      entry.kind = kTable[found].kind;
      entry.entry = static_cast<int16_t>(found);
    }
    list.items.push_back(entry);
  }
  return true;
}

void write_format_list(Synthor& s, const FormatList& list, const DateTime& date, std::string& out) {
  char piece[kPieceSize];
  for (const FormatItem& item : list.items) {
    switch (item.kind) {
      case FormatItem::kLiteral:
        append_text(out, std::string_view(list.literals).substr(item.offset, item.length),
                    kMaxDateText);
        break;
      case FormatItem::kFormat: {
        char* end = kTable[item.entry].write(date, piece);
        append_text(out, std::string_view(piece, static_cast<size_t>(end - piece)), kMaxDateText);
        break;
      }
      case FormatItem::kDateList:
      case FormatItem::kTimeList:
        write_current_list(s, item.kind, date, out);
        break;
    }
  }
}

void write_current_list(Synthor& s, FormatItem::Kind which, const DateTime& date,
                        std::string& out) {
  DateState& state = s.datatypes.dates;
  bool dates = which == FormatItem::kDateList;
  bool& writing = dates ? state.writing_date_list : state.writing_time_list;
  if (writing) return;
  CurrentFormatList& current = dates ? state.date_list : state.time_list;
  const std::string& text = dates ? s.run.date_format : s.run.time_format;
  if (!current.split || current.text != text) {
    current.text = text;
    current.split = true;
    split_format_list(s, current.text, kDateFormats | kTimeFormats, current.list);
  }
  WritingList guard(writing);
  write_format_list(s, current.list, date, out);
}

bool format_list(Synthor& s, std::string_view text, const DateTime& date, std::string& out) {
  FormatList list;
  bool complete = split_format_list(s, text, kDateFormats | kTimeFormats, list);
  write_format_list(s, list, date, out);
  return complete;
}

}  // namespace synthor
