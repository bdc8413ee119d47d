#pragma once
// The date and time engine: a working date and time loaded from the start of the run, moved
// by actions with the carries of the Gregorian calendar, settled, and written through lists
// of named formats and quoted literals separated by "&".
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datatypes/date_state.h"

namespace synthor {

struct Synthor;
struct StartupClock;

inline constexpr size_t kMaxDateText = 255;


bool is_leap_year(int64_t year);
// Days of a month (0 to 11) in a year.
int month_length(int64_t year, int month);
// The weekday (0 is Sunday) of a valid date, by the sum of years and leap days and the
// month offsets.
int weekday_of(int64_t year, int month, int day);
// The day of the year (1 to 366) of a valid date.
int day_of_year(int64_t year, int month, int day);

// The table entry of a name among the given classes, in table order, or -1.
int find_date_entry(std::string_view name, unsigned classes);
const char* date_entry_name(int entry);

// Copies the start-up clock into the date (the weekday is left to settle).
void load_date(DateTime& date, const StartupClock& clock);
// Moves the date by `count` units of an action entry (forward for a positive count), as that
// many single steps with their carries would.
void apply_action(DateTime& date, int entry, int64_t count);
// Makes the date valid (a day beyond its month becomes a day of the next month) and works
// out its day of the year and weekday.
void settle(DateTime& date);

// Splits a list into items. A quoted literal that does not end with its closing quote is
// reported ("Missing delimiter: &" and a syntax error, which returns only in TEST mode) and
// kept without its quotes. Returns false when an item is neither a literal nor a name of the
// given classes (`list.complete` is then false, and `unknown`, if given, holds the item).
bool split_format_list(Synthor& s, std::string_view text, unsigned classes, FormatList& list,
                       std::string_view* unknown = nullptr);
// Appends the items written with the date to `out`, which never grows beyond 255
// characters. DATE and TIME write the current date or time format list.
void write_format_list(Synthor& s, const FormatList& list, const DateTime& date, std::string& out);
// Appends the current date (or time) format list written with the date, as the DATE (TIME)
// format does.
void write_current_list(Synthor& s, FormatItem::Kind which, const DateTime& date, std::string& out);
// Splits and writes a list in one go; false when an item is not a format (what was written
// before it stays in `out`).
bool format_list(Synthor& s, std::string_view text, const DateTime& date, std::string& out);

}  // namespace synthor
