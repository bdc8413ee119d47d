// The date and time engine: actions with their carries against a step-by-step reference,
// settling of impossible days, weekdays and days of the year over many years, and the
// formats of the table.
#include "datatypes/date_engine.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "fixture.h"

namespace synthor {
namespace {

// Takes the month as 1 to 12 and stores it as 0 to 11. Nothing is checked, so a test can build 31
// February or second 60; weekday and year_day are left for settle.
DateTime date_of(int64_t year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  DateTime t;
  t.year = year;
  t.month = month - 1;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  return t;
}

// Leaves out the weekday and the day of the year, so tests that compare these texts do not cover
// them. The year is not padded: year 0 gives "0-06-01".
std::string text_of(const DateTime& t) {
  char text[80];
  snprintf(text, sizeof text, "%lld-%02d-%02d %02d:%02d:%02d", static_cast<long long>(t.year),
           t.month + 1, t.day, t.hour, t.minute, t.second);
  return text;
}

// The assertion needs a void function and leaves only this helper when it fails, which keeps -1
// from being used as a table index.
void act(DateTime& t, char letter, int64_t count) {
  // The class matters: M, D, W and S are also names of formats, whose entries have no move
  // routine.
  int entry = find_date_entry(std::string_view(&letter, 1), kActions);
  ASSERT_GE(entry, 0) << letter;
  apply_action(t, entry, count);
}

// The actions as single steps, one unit at a time, with the carries of the calendar.
class StepReference {
 public:
  explicit StepReference(const DateTime& t) : t_(t) {}
  const DateTime& date() const { return t_; }

  // Works by brute force on purpose: it shares no arithmetic with the engine, so an error in the
  // engine's division or day count cannot cancel out here.
  void action(char letter, int64_t count) {
    int direction = count < 0 ? -1 : 1;
    for (int64_t i = 0; i < (count < 0 ? -count : count); ++i) {
      switch (letter) {
        case 'Y':
          t_.year += direction;
          break;
        case 'M':
          month(direction);
          break;
        case 'D':
          day(direction);
          break;
        case 'W':
          for (int d = 0; d < 7; ++d) day(direction);
          break;
        case 'H':
          hour(direction);
          break;
        case 'N':
          minute(direction);
          break;
        case 'S':
          second(direction);
          break;
      }
    }
  }
  // The same round trip as the engine's settle, but without the weekday and the day of the year.
  // 31 February 2023 goes back to the 26th, then over the 27th, the 28th and 1 March to 3 March.
  void settle() {
    for (int i = 0; i < 5; ++i) day(-1);
    for (int i = 0; i < 5; ++i) day(1);
  }
  // Only a forward step looks at the month's length. From 31 February a step forward gives 1
  // March, while a step back gives 30 February, still an impossible day.
  void day(int direction) {
    if (direction > 0) {
      if (++t_.day > length()) {
        t_.day = 1;
        month(1);
      }
    } else if (--t_.day < 1) {
      // The month moves first because length() reads the current month: from 1 March 2024 the step
      // has to find the 29 days of February.
      month(-1);
      t_.day = length();
    }
  }

 private:
  // Has its own table and leap rule instead of calling month_length, so that the reference stays
  // independent of the code under test.
  int length() const {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (t_.year % 4 == 0 && t_.year % 100 != 0) || t_.year % 400 == 0;
    return kDays[t_.month] + (t_.month == 1 && leap ? 1 : 0);
  }
  // Leaves the day alone: one month after 31 January is 31 February until a day step or settle
  // resolves it.
  void month(int direction) {
    t_.month += direction;
    if (t_.month > 11) {
      t_.month = 0;
      ++t_.year;
    } else if (t_.month < 0) {
      t_.month = 11;
      --t_.year;
    }
  }
  // Hours wrap without a carry into the day, as the engine's hour action does.
  void hour(int direction) {
    t_.hour += direction;
    if (t_.hour > 23) t_.hour = 0;
    if (t_.hour < 0) t_.hour = 23;
  }
  void minute(int direction) {
    t_.minute += direction;
    if (t_.minute > 59) {
      t_.minute = 0;
      hour(1);
    } else if (t_.minute < 0) {
      t_.minute = 59;
      hour(-1);
    }
  }
  // Second 60 needs no case of its own: one step forward makes 61, which wraps to 0 and carries a
  // minute, and one step back makes 59 without a carry.
  void second(int direction) {
    t_.second += direction;
    if (t_.second > 59) {
      t_.second = 0;
      minute(1);
    } else if (t_.second < 0) {
      t_.second = 59;
      minute(-1);
    }
  }

  DateTime t_;
};

TEST(DateEngineTest, LeapYearsAreGregorian) {
  struct Case {
    int64_t year;
    bool leap;
  };
  // Covers each branch of the rule: 1900 and 2100 fail as centuries, 2000 and 2400 pass by 400,
  // and year 0 counts as a leap year because 0 divides by 400.
  const Case kCases[] = {{1900, false}, {2000, true}, {2023, false}, {2024, true},
                         {2100, false}, {2400, true}, {0, true},     {1, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.year);
    EXPECT_EQ(is_leap_year(c.year), c.leap);
    // Months count from 0 here, so 1 is February.
    EXPECT_EQ(month_length(c.year, 1), c.leap ? 29 : 28);
  }
}

// One action, then settle.
TEST(DateEngineTest, ActionsCarryAndSettle) {
  struct Case {
    DateTime start;
    char letter;
    int64_t count;
    const char* settled;
  };
  // The expected dates include the effect of settle: 31 March 2024 less a month is 31 February,
  // two days past the 29th, hence 2 March. The largest Y count gives the year 2147485671, which no
  // longer fits in 32 bits. For the clock, 3661 seconds are 1:01:01, so 14:30:05 becomes 15:31:06.
  const Case kCases[] = {
      {date_of(2023, 1, 31), 'M', 1, "2023-03-03 00:00:00"},
      {date_of(2024, 1, 31), 'M', 1, "2024-03-02 00:00:00"},
      {date_of(2024, 2, 29), 'Y', 1, "2025-03-01 00:00:00"},
      {date_of(2024, 3, 31), 'M', 1, "2024-05-01 00:00:00"},
      {date_of(2024, 3, 31), 'M', -1, "2024-03-02 00:00:00"},
      {date_of(2023, 1, 1), 'D', -1, "2022-12-31 00:00:00"},
      {date_of(2023, 12, 28), 'W', 1, "2024-01-04 00:00:00"},
      {date_of(2024, 1, 1), 'D', 366, "2025-01-01 00:00:00"},
      {date_of(2024, 1, 31), 'D', -100000, "1750-04-17 00:00:00"},
      {date_of(2024, 1, 31), 'W', 1000, "2043-04-01 00:00:00"},
      {date_of(2024, 1, 31), 'D', 2147483647, "5881634-08-10 00:00:00"},
      {date_of(2024, 1, 31), 'D', -2147483648LL, "-5877587-07-22 00:00:00"},
      {date_of(2023, 1, 15), 'M', 25, "2025-02-15 00:00:00"},
      {date_of(2023, 1, 15), 'M', -1, "2022-12-15 00:00:00"},
      {date_of(2024, 6, 1), 'Y', -2024, "0-06-01 00:00:00"},
      {date_of(2024, 6, 1), 'Y', 2147483647, "2147485671-06-01 00:00:00"},
      // The clock turns without touching the date.
      {date_of(2024, 1, 31, 23, 59, 59), 'S', 1, "2024-01-31 00:00:00"},
      {date_of(2024, 1, 31, 0, 0, 0), 'N', -1, "2024-01-31 23:59:00"},
      {date_of(2024, 1, 31, 22, 0, 0), 'H', 3, "2024-01-31 01:00:00"},
      {date_of(2024, 1, 31, 0, 0, 0), 'S', -1, "2024-01-31 23:59:59"},
      {date_of(2024, 1, 31, 14, 30, 5), 'S', 86400, "2024-01-31 14:30:05"},
      {date_of(2024, 1, 31, 14, 30, 5), 'S', 3661, "2024-01-31 15:31:06"},
      {date_of(2024, 1, 31, 14, 30, 5), 'N', -1000000, "2024-01-31 03:50:05"},
      // A leap second steps into the minute that follows.
      {date_of(2024, 1, 31, 23, 59, 60), 'S', 1, "2024-01-31 00:00:00"},
      {date_of(2024, 1, 31, 23, 59, 60), 'S', -1, "2024-01-31 23:59:59"},
      {date_of(2024, 1, 31, 10, 0, 0), 'D', 0, "2024-01-31 10:00:00"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(text_of(c.start) + " " + c.letter + std::to_string(c.count));
    DateTime t = c.start;
    act(t, c.letter, c.count);
    settle(t);
    EXPECT_EQ(text_of(t), c.settled);
  }
}

TEST(DateEngineTest, SettleMovesImpossibleDaysIntoTheNextMonth) {
  struct Case {
    DateTime start;
    const char* settled;
  };
  // The days beyond the end of the month carry over: 31 February is three too many in 2023 and two
  // in 2024. Valid dates, the last day of a year among them, must come back unchanged.
  const Case kCases[] = {
      {date_of(2023, 2, 31), "2023-03-03 00:00:00"}, {date_of(2024, 2, 31), "2024-03-02 00:00:00"},
      {date_of(2023, 2, 29), "2023-03-01 00:00:00"}, {date_of(2024, 2, 29), "2024-02-29 00:00:00"},
      {date_of(2024, 4, 31), "2024-05-01 00:00:00"}, {date_of(2024, 12, 31), "2024-12-31 00:00:00"},
      {date_of(2024, 1, 1), "2024-01-01 00:00:00"},  {date_of(2100, 2, 29), "2100-03-01 00:00:00"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(text_of(c.start));
    DateTime t = c.start;
    settle(t);
    EXPECT_EQ(text_of(t), c.settled);
  }
}

// Every result of the actions equals the result of single steps, from valid dates, from
// impossible days left by year and month actions, and from a leap second.
TEST(DateEngineTest, ActionsEqualSingleSteps) {
  // The fixed seed makes a failing trial come up again when the same build is run again.
  std::mt19937 random(20240131);
  auto between = [&](int64_t low, int64_t high) {
    return std::uniform_int_distribution<int64_t>(low, high)(random);
  };
  const char kLetters[] = "YMDWHNS";
  for (int trial = 0; trial < 4000; ++trial) {
    // Any day up to 31 goes with any month, and seconds run to 60, so some trials start from an
    // impossible day or a leap second.
    DateTime start = date_of(between(-400, 2600), static_cast<int>(between(1, 12)),
                             static_cast<int>(between(1, 31)), static_cast<int>(between(0, 23)),
                             static_cast<int>(between(0, 59)), static_cast<int>(between(0, 60)));
    DateTime t = start;
    StepReference reference(start);
    std::string trace = text_of(start);
    // Up to three actions run with no settle in between, so a later action may start from an
    // impossible day that an earlier one left.
    for (int64_t n = between(1, 3); n > 0; --n) {
      // The index stops at 6, the last letter, because the array also holds a terminating null.
      char letter = kLetters[between(0, 6)];
      // A week costs the reference seven day steps, so 300 weeks (2100 days) keep its work close
      // to that of the other letters.
      int64_t limit = letter == 'W' ? 300 : 2000;
      int64_t count = between(-limit, limit);
      trace += std::string(" ") + letter + std::to_string(count);
      act(t, letter, count);
      reference.action(letter, count);
    }
    SCOPED_TRACE(trace);
    // Compared before settling as well, since the round trip could hide a difference in the
    // unsettled day.
    ASSERT_EQ(text_of(t), text_of(reference.date()));
    settle(t);
    reference.settle();
    ASSERT_EQ(text_of(t), text_of(reference.date()));
  }
}

TEST(DateEngineTest, LargeCountsEqualSingleSteps) {
  struct Case {
    char letter;
    int64_t count;
  };
  const Case kCases[] = {{'D', -100000},  {'D', 250000},   {'W', -40000},
                         {'S', 10000000}, {'N', -3000000}, {'M', 123457}};
  // The second start joins both odd states, a day beyond the end of February and second 60, so the
  // large counts also pass through the special first steps of move_days and cycle.
  for (DateTime start : {date_of(2024, 1, 31, 14, 30, 5), date_of(2023, 2, 30, 0, 0, 60)}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(text_of(start) + " " + c.letter + std::to_string(c.count));
      DateTime t = start;
      StepReference reference(start);
      act(t, c.letter, c.count);
      reference.action(c.letter, c.count);
      // The dates are compared unsettled, so an M count may leave a day its month does not have;
      // both sides must agree on it.
      EXPECT_EQ(text_of(t), text_of(reference.date()));
    }
  }
}

TEST(DateEngineTest, WeekdaysAndDaysOfTheYearOfKnownDates) {
  struct Case {
    DateTime date;
    int weekday;
    int year_day;
  };
  // Weekdays count from 0 for Sunday, so 1 January 2000 is 6, a Saturday. The March rows show the
  // leap day in the day of the year: 31 + 29 + 1 = 61 in 2024 and 1600, but 60 in 2023 and 2100.
  const Case kCases[] = {
      {date_of(2000, 1, 1), 6, 1},     {date_of(1970, 1, 1), 4, 1},
      {date_of(1900, 1, 1), 1, 1},     {date_of(2024, 3, 1), 5, 61},
      {date_of(2023, 3, 1), 3, 60},    {date_of(1600, 3, 1), 3, 61},
      {date_of(2026, 1, 1), 4, 1},     {date_of(1752, 9, 14), 4, 258},
      {date_of(2024, 12, 31), 2, 366}, {date_of(2024, 1, 31), 3, 31},
      {date_of(2100, 3, 1), 1, 60},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(text_of(c.date));
    DateTime t = c.date;
    // Settling fills in weekday and year_day; the dates are valid, so it does not move them.
    settle(t);
    EXPECT_EQ(t.weekday, c.weekday);
    EXPECT_EQ(t.year_day, c.year_day);
  }
}

// Walks day by day from Thursday 1 January 1970, forward to 2401 and back to the year -401,
// counting weekdays and days of the year.
TEST(DateEngineTest, WeekdaysAndDaysOfTheYearOverCenturies) {
  for (int direction : {1, -1}) {
    // Both directions start again from 1970, and the expected values are only counted on from
    // there, never taken from the functions under test.
    StepReference walk(date_of(1970, 1, 1));
    int weekday = 4;
    int year_day = 1;
    while (walk.date().year < 2401 && walk.date().year > -401) {
      // This refers to the walk's own date, so it changes with the next step; both checks have to
      // come before walk.day.
      const DateTime& t = walk.date();
      ASSERT_EQ(weekday_of(t.year, t.month, t.day), weekday) << text_of(t);
      ASSERT_EQ(day_of_year(t.year, t.month, t.day), year_day) << text_of(t);
      walk.day(direction);
      // Adding 7 keeps the remainder from going negative on the way back: Sunday gives (0 - 1 + 7)
      // % 7 = 6, Saturday.
      weekday = (weekday + direction + 7) % 7;
      if (direction > 0) {
        year_day = walk.date().month == 0 && walk.date().day == 1 ? 1 : year_day + 1;
      } else {
        const DateTime& n = walk.date();
        // Going back, arriving at 31 December starts from the length of the year just entered, 366
        // or 365, and counts down from there.
        year_day = n.month == 11 && n.day == 31 ? (is_leap_year(n.year) ? 366 : 365) : year_day - 1;
      }
    }
  }
}

TEST(DateEngineTest, LookupsNameTheirClasses) {
  struct Case {
    const char* name;
    unsigned classes;
    bool found;
  };
  // The same name is found or not depending on the class mask: S is a time format and an action,
  // but no date format. The match is exact, so "ymd" and the empty name find nothing.
  const Case kCases[] = {
      {"M", kDateFormats, true},    {"M", kActions, true},
      {"M", kTimeFormats, false},   {"S", kTimeFormats, true},
      {"S", kActions, true},        {"S", kDateFormats, false},
      {"D", kDateFormats, true},    {"W", kActions, true},
      {"N", kDateFormats, false},   {"N", kActions, true},
      {"DATE", kDateFormats, true}, {"TIME", kDateFormats, false},
      {"TIME", kTimeFormats, true}, {"HMS24", kDateFormats, false},
      {"YMD", kTimeFormats, false}, {"", kDateFormats | kTimeFormats | kActions, false},
      {"ymd", kDateFormats, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(c.classes));
    int entry = find_date_entry(c.name, c.classes);
    EXPECT_EQ(entry >= 0, c.found);
    if (entry >= 0) {
      EXPECT_STREQ(date_entry_name(entry), c.name);
    }
  }
  // A name that stands in two classes is two entries.
  EXPECT_NE(find_date_entry("M", kDateFormats), find_date_entry("M", kActions));
}

// Writing a list needs the run's state from the fixture: DATE and TIME read the current lists
// there, and literals are checked with it.
class DateFormatTest : public testing::SynthorTest {
 protected:
  // The list written with a settled date, or "fails: " and what was written.
  std::string written(const std::string& list, DateTime date) {
    // The date is a copy, so the caller's stays unsettled. Without this step J, W, WS and WL would
    // write fields that date_of never set.
    settle(date);
    std::string out;
    bool complete = format_list(s, list, date, out);
    return complete ? out : "fails: " + out;
  }
};

TEST_F(DateFormatTest, FormatsWriteTheirTexts) {
  const DateTime k5March = date_of(2024, 3, 5, 13, 5, 9);
  const DateTime kNewYear2000 = date_of(2000, 1, 1);
  struct Case {
    DateTime date;
    const char* list;
    const char* expected;
  };
  // W writes the weekday plus 1, so Tuesday is 3 and Saturday 7. Y2 drops the first two characters
  // of the four-digit year: 0999 gives 99 and 12345 gives 345. AM and PM share one routine and
  // both write the half of the day that applies. A trailing "&" adds no item, but "&&" holds an
  // empty one, which is no format and stops the list with the text before it kept.
  const Case kCases[] = {
      {k5March, "D", "5"},
      {k5March, "D0", "05"},
      {k5March, "M", "3"},
      {k5March, "M0", "03"},
      {k5March, "ML", "March"},
      {k5March, "MS", "Mar"},
      {k5March, "J", "065"},
      {k5March, "DMY", "05.03.2024"},
      {k5March, "MDY", "03.05.2024"},
      {k5March, "YMD", "2024.03.05"},
      {k5March, "Y2", "24"},
      {k5March, "Y4", "2024"},
      {k5March, "W", "3"},
      {k5March, "WS", "Tue"},
      {k5March, "WL", "Tuesday"},
      {k5March, "H24", "13"},
      {k5March, "H12", "01"},
      {k5March, "MIN", "05"},
      {k5March, "S", "09"},
      {k5March, "AM", "PM"},
      {k5March, "PM", "PM"},
      {k5March, "HMS12", "01:05:09 PM"},
      {k5March, "HMS24", "13:05:09"},
      {kNewYear2000, "W", "7"},
      {kNewYear2000, "WS", "Sat"},
      {kNewYear2000, "WL", "Saturday"},
      {date_of(2024, 3, 1), "J", "061"},
      {date_of(999, 7, 4), "Y4", "0999"},
      {date_of(999, 7, 4), "Y2", "99"},
      {date_of(12345, 7, 4), "Y2", "345"},
      {date_of(2024, 1, 1, 0, 30), "H12&AM&PM", "12AMAM"},
      {date_of(2024, 1, 1, 12, 0), "H12&AM&PM", "12PMPM"},
      {date_of(2024, 1, 1, 11, 59), "H12&AM", "11AM"},
      {date_of(2024, 1, 1, 23, 0), "HMS12", "11:00:00 PM"},
      {k5March, "YMD&\" \"&HMS24", "2024.03.05 13:05:09"},
      {k5March, "\"Day \"&D&\" of \"&ML", "Day 5 of March"},
      {k5March, "\"a\\\"b\"&D", "a\"b5"},
      {k5March, "\"&\"&D", "&5"},
      {k5March, "", ""},
      {k5March, "YMD&", "2024.03.05"},
      {k5March, "YMD&XX", "fails: 2024.03.05"},
      {k5March, "YMD&&D", "fails: 2024.03.05"},
      {k5March, "XX&YMD", "fails: "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.list);
    EXPECT_EQ(written(c.list, c.date), c.expected);
  }
  // An unknown name is told to the caller by the return value alone; none of these lists may leave
  // a message.
  EXPECT_TRUE(rows().empty());
}

TEST_F(DateFormatTest, ResultStopsAt255Characters) {
  std::string literal(250, 'x');
  std::string out = written("\"" + literal + "\"&YMD&YMD", date_of(2024, 3, 5));
  // The literal takes 250 characters, so the first YMD is cut after five, "2024.", and the second
  // adds nothing.
  EXPECT_EQ(out, literal + "2024.");
  EXPECT_EQ(out.size(), 255u);
}

// DATE and TIME write the current lists; a list that names itself writes nothing there.
TEST_F(DateFormatTest, CurrentListsAreWrittenAsTheyStand) {
  const DateTime k5March = date_of(2024, 3, 5, 13, 5, 9);
  struct Case {
    const char* date_list;
    const char* time_list;
    const char* list;
    const char* expected;
  };
  // In the last row the DATE items inside the date list are skipped while that list is being
  // written, leaving "x5"; the time list likewise leaves "09", which together make "x509".
  const Case kCases[] = {
      {"YMD", "HMS24", "DATE&\" \"&TIME", "2024.03.05 13:05:09"},
      {"DMY", "H24&MIN", "DATE&\"/\"&TIME", "05.03.2024/1305"},
      {"D&\".\"&MS", "HMS12", "TIME&\" \"&DATE", "01:05:09 PM 5.Mar"},
      {"DATE", "HMS24", "\"<\"&DATE&\">\"", "<>"},
      {"DATE&\"x\"&D&DATE", "TIME&S", "DATE&TIME", "x509"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.date_list) + " | " + c.time_list + " | " + c.list);
    // The engine keeps the split form of each current list and splits again when the text differs,
    // so every case also relies on that comparison to see its own lists.
    s.run.date_format = c.date_list;
    s.run.time_format = c.time_list;
    EXPECT_EQ(written(c.list, k5March), c.expected);
  }
}

TEST_F(DateFormatTest, LiteralWithoutItsClosingQuoteIsASyntaxError) {
  start();
  // The X after the closing quote means the literal does not end with its quote. The syntax error
  // does not return here, so the call runs inside ends, which is expected to give 1.
  EXPECT_EQ(ends([&] { written("YMD&\"ab\"X&D", date_of(2024, 3, 5)); }), 1);
  EXPECT_EQ(rows().front(), "Missing delimiter: &");
}

}  // namespace
}  // namespace synthor
