#pragma once
// The working date and time of the date engine and the split format lists.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace synthor {

// A date and time, its fields as the start-up clock gives them: the month 0 (January) to 11,
// the day from 1, the second up to 60 (a leap second). The day may stand beyond the end of
// its month after year and month actions until the date is settled. The year is kept in 64
// bits so that no count of actions can overflow it.
struct DateTime {
  int32_t second = 0;
  int32_t minute = 0;
  int32_t hour = 0;
  int32_t day = 0;
  int32_t month = 0;
  int64_t year = 0;
  int32_t year_day = 0;
  int32_t weekday = 0;  // 0 is Sunday
};

// The classes of the format and action table; a lookup names the classes it accepts as a
// mask of these bits.
enum DateClass : uint8_t { kDateFormat = 0, kTimeFormat = 1, kAction = 2 };
inline constexpr unsigned kDateFormats = 1u << kDateFormat;
inline constexpr unsigned kTimeFormats = 1u << kTimeFormat;
inline constexpr unsigned kActions = 1u << kAction;

// A format list split into its items.
struct FormatItem {
  enum Kind : uint8_t { kLiteral, kFormat, kDateList, kTimeList };
  Kind kind = kLiteral;
  int16_t entry = -1;   // the table entry of a format
  uint32_t offset = 0;  // a literal's text in FormatList::literals
  uint32_t length = 0;
};

struct FormatList {
  std::vector<FormatItem> items;
  std::string literals;
  // False when an item that is neither a literal nor a format ended the list; the items
  // before it are kept.
  bool complete = true;
};

// The current date or time format list in split form, split again when its text changes.
struct CurrentFormatList {
  std::string text;
  FormatList list;
  bool split = false;
};

// State of the engine in the field data types' state.
struct DateState {
  DateTime working;  // all 0 until the first DATETIME request
  CurrentFormatList date_list;
  CurrentFormatList time_list;
  // Set while a current list is written, so that a list naming itself writes nothing there.
  bool writing_date_list = false;
  bool writing_time_list = false;
};

}  // namespace synthor
