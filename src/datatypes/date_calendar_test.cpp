// The date engine against the C library's calendar, for every day from 1900-01-01 to
// 2100-12-31: the weekday, the day of the year and the day and week actions must agree with
// timegm/gmtime; the clock actions must agree on the time of day and leave the date alone.
#include <gtest/gtest.h>
#include <time.h>

#include <string>

#include "datatypes/date_engine.h"

namespace synthor {
namespace {

constexpr int64_t kDay = 86400;

DateTime from_seconds(int64_t seconds) {
  time_t t = static_cast<time_t>(seconds);
  struct tm tm {};
  gmtime_r(&t, &tm);
  DateTime d;
  d.second = tm.tm_sec;
  d.minute = tm.tm_min;
  d.hour = tm.tm_hour;
  d.day = tm.tm_mday;
  d.month = tm.tm_mon;
  d.year = tm.tm_year + 1900;
  d.year_day = tm.tm_yday + 1;
  d.weekday = tm.tm_wday;
  return d;
}

int64_t to_seconds(int64_t year, int month, int day, int hour, int minute, int second) {
  struct tm tm {};
  tm.tm_year = static_cast<int>(year - 1900);
  tm.tm_mon = month;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  return static_cast<int64_t>(timegm(&tm));
}

std::string text_of(const DateTime& d) {
  char text[64];
  snprintf(text, sizeof text, "%lld-%02d-%02d %02d:%02d:%02d w%d j%d",
           static_cast<long long>(d.year), d.month + 1, d.day, d.hour, d.minute, d.second,
           d.weekday, d.year_day);
  return text;
}

DateTime moved(DateTime d, char letter, int64_t count) {
  apply_action(d, find_date_entry(std::string_view(&letter, 1), kActions), count);
  settle(d);
  return d;
}

TEST(DateCalendarTest, AgreesWithTheCLibraryFrom1900To2100) {
  const int64_t first = to_seconds(1900, 0, 1, 0, 0, 0);
  const int64_t last = to_seconds(2100, 11, 31, 0, 0, 0);
  int days = 0;
  for (int64_t midnight = first; midnight <= last; midnight += kDay, ++days) {
    // A time of day that moves through the day, so every carry of the clock is met.
    int64_t at = midnight + (days * 7919) % kDay;
    if (days % 97 == 0) at = midnight + kDay - 1;  // 23:59:59
    if (days % 89 == 0) at = midnight;             // 00:00:00
    DateTime real = from_seconds(at);
    DateTime d = real;
    d.weekday = -1;
    d.year_day = -1;
    settle(d);
    ASSERT_EQ(text_of(d), text_of(real));

    struct Move {
      char letter;
      int64_t count;
      int64_t seconds;
    };
    const Move date_moves[] = {{'D', 1, kDay},        {'D', -1, -kDay},
                               {'D', 400, 400 * kDay}, {'D', -1000, -1000 * kDay},
                               {'W', 1, 7 * kDay},     {'W', -3, -21 * kDay}};
    for (const Move& m : date_moves) {
      ASSERT_EQ(text_of(moved(d, m.letter, m.count)), text_of(from_seconds(at + m.seconds)))
          << text_of(d) << " " << m.letter << m.count;
    }
    // The clock actions wrap around the day without changing the date.
    const Move clock_moves[] = {{'H', 1, 3600},  {'H', -5, -5 * 3600}, {'H', 30, 30 * 3600},
                                {'N', 1, 60},    {'N', -61, -61 * 60}, {'S', 1, 1},
                                {'S', -1, -1},   {'S', 86401, 86401}};
    for (const Move& m : clock_moves) {
      DateTime clock = from_seconds(at + m.seconds);
      DateTime expected = d;
      expected.hour = clock.hour;
      expected.minute = clock.minute;
      expected.second = clock.second;
      ASSERT_EQ(text_of(moved(d, m.letter, m.count)), text_of(expected))
          << text_of(d) << " " << m.letter << m.count;
    }
  }
  EXPECT_EQ(days, 73414);
}

}  // namespace
}  // namespace synthor
