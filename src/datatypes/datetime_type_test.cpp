// DATETIME through the text protocol and through parsed specifications: the start date and
// time moved by actions, the size without actions, the "e2" answers, and the current date
// and time lists read when a value is made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datatypes/datatype_state.h"
#include "datatypes/date_commands.h"
#include "datatypes/registry.h"
#include "fixture.h"

namespace synthor {
namespace {

// The syntax answer is never cut: the cases below ask for it with lengths 20 and 0 and expect the
// whole text both times.
constexpr const char* kSyntaxText = "DATETIME; format [&format] [&\"text\"] [;action [ &action] ]";

class DateTimeTypeTest : public testing::SynthorTest {
 protected:
  void SetUp() override {
    // The clock is set before start(), so that the run begins at a known moment; the dates
    // expected below are counted from it.
    host.set_clock(1706711405);  // Wednesday 2024-01-31 14:30:05
    start();
  }
  std::string request(const std::string& params, int number, int length = 255) {
    // kDateTimeType counts from 1 and the position of a type from 0, hence the 1 taken off here
    // and at use_counts.
    return std::string(field_data_request(s, kDateTimeType - 1, params, number, length));
  }
  FieldSpec parsed(const std::string& text) {
    FieldSpec spec;
    spec.text = text;
    field_data_syntax(s, spec);
    return spec;
  }
  std::string value(FieldSpec& spec, int length) {
    std::string out;
    specification_value(s, spec, length, out);
    return out;
  }
};

TEST_F(DateTimeTypeTest, RequestsAnswerFromTheStartDateAndTime) {
  struct Case {
    const char* params;
    int request;
    int length;
    const char* answer;
  };
  // Actions run from left to right and the date is settled after the last: M1 alone makes 31
  // February, which becomes 2 March in a leap year, while D-15&M1 passes through 16 January to 16
  // February. A letter without digits after it counts 0 (D, DX5), and a count beyond 32 bits
  // becomes the nearest limit. An & at the end is accepted, but an empty item before an & is an
  // unknown action. Sizes heed neither the actions nor the length: 10 + 1 + 8 characters give 19
  // even at length 3.
  const Case kCases[] = {
      {"YMD", kValue, 255, "2024.01.31"},
      {"YMD;M1", kValue, 255, "2024.03.02"},
      {"DMY;D-31", kValue, 255, "31.12.2023"},
      {"HMS24;H10", kValue, 255, "00:30:05"},
      {"WL", kValue, 255, "Wednesday"},
      {"YMD&\" \"&HMS12", kValue, 255, "2024.01.31 02:30:05 PM"},
      {"DATE&\" \"&TIME", kValue, 255, "2024.01.31 14:30:05"},
      {"YMD;M1&D-1", kValue, 255, "2024.03.01"},
      {"YMD;D", kValue, 255, "2024.01.31"},
      {"YMD;D+2", kValue, 255, "2024.02.02"},
      {"YMD;", kValue, 255, "2024.01.31"},
      {"YMD;D1&", kValue, 255, "2024.02.01"},
      {"YMD;DX5", kValue, 255, "2024.01.31"},
      {"YMD;D-100000", kValue, 255, "1750.04.17"},
      {"YMD;D99999999999", kValue, 255, "5881634.08.10"},
      {"HMS24&\" \"&YMD;S86400", kValue, 255, "14:30:05 2024.01.31"},
      {"Y4;Y-2024", kValue, 255, "0000"},
      // 31 January and a month is 2 March; the size is that of January.
      {"ML;M1", kValue, 7, "March"},
      {"ML;D-15&M1", kValue, 7, "Februar"},
      {"YMD", kValue, 4, "2024"},
      {"YMD", kValue, 0, ""},
      {"", kValue, 255, ""},
      {"ML;M1", kSize, 255, "7"},
      {"YMD&\" \"&HMS24", kSize, 255, "19"},
      {"YMD&\" \"&HMS24;D-1&H5", kSize, 3, "19"},
      {"YMD", kCheck, 255, "e0"},
      {"YMD;X5", kValue, 255, "e2"},
      {"YMD;X5", kCheck, 255, "e2"},
      {"YMD;&D1", kValue, 255, "e2"},
      {"YY", kValue, 255, "e2"},
      {"YY", kSize, 255, "e2"},
      {"YMD&HMS24&XX", kCheck, 255, "e2"},
      {"@@TYPE@CHECK@@", kCheck, 20, ""},
      {"@@TYPE@CHECK@@", kValue, 20, ""},
      {"@@TYPE@CHECK@@", kSize, 20, ""},
      {"", kName, 0, "DATETIME"},
      {"", kSyntax, 20, kSyntaxText},
      {"", kSyntax, 0, kSyntaxText},
      {"", kStatistics, 100, ""},
      {"YMD", 7, 20, "e1"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.params) + " request " + std::to_string(c.request));
    EXPECT_EQ(request(c.params, c.request, c.length), c.answer);
  }
  // "e2" answers report nothing themselves; the caller reports the syntax error.
  EXPECT_TRUE(rows().empty());
}

// The working date and time keep the last request's moved and settled date.
TEST_F(DateTimeTypeTest, WorkingDateHoldsTheLastRequest) {
  request("YMD;M1", kValue);
  // This is a reference into the engine's state, so the later requests change what it shows.
  const DateTime& working = s.datatypes.dates.working;
  EXPECT_EQ(working.year, 2024);
  EXPECT_EQ(working.month, 2);
  EXPECT_EQ(working.day, 2);
  EXPECT_EQ(working.weekday, 6);
  // The days of the year count from 1 here: 31 of January, 29 of February and 2 of March make 62.
  EXPECT_EQ(working.year_day, 62);
  request("YMD;M1", kSize);
  // A size request loads the start date again and applies no action, so the month is back at
  // January.
  EXPECT_EQ(working.month, 0);
  EXPECT_EQ(working.day, 31);
  EXPECT_EQ(working.weekday, 3);
  // The actions before an unknown letter have moved it.
  request("YMD;D1&X1", kValue);
  // parse_datetime does not settle the date on this path, so the step from 31 January to 1
  // February is the work of the day action itself.
  EXPECT_EQ(working.month, 1);
  EXPECT_EQ(working.day, 1);
}

TEST_F(DateTimeTypeTest, SpecificationsParseOnceAndAnswerValuesAndSizes) {
  struct Case {
    const char* text;
    int field_size;
    const char* value;
    int size;
  };
  // Actions belong to their own element: in the last case M-1 moves only the month name to
  // December, while the weekday and the day still come from 31 January. Literals count in the
  // size, so "D:" and a date of 10 characters make 12.
  const Case kCases[] = {
      {"\"D:\"+DATETIME;YMD;D1", 20, "D:2024.02.01", 12},
      {"DATETIME;ML;D-15&M1", 7, "Februar", 7},
      {"DATETIME;YMD&\" \"&HMS24;W-1", 19, "2024.01.24 14:30:05", 19},
      {"DATETIME;WS+\", \"+DATETIME;D+\" \"+DATETIME;MS;M-1", 30, "Wed, 31 Dec", 11},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    FieldSpec spec = parsed(c.text);
    EXPECT_EQ(value(spec, c.field_size), c.value);
    EXPECT_EQ(specification_size(s, spec, c.field_size), c.size);
  }
  // Only values count as uses, one for each DATETIME element: 1 + 1 + 1 + 3. The size requests and
  // the literals add nothing.
  EXPECT_EQ(s.datatypes.use_counts[kDateTimeType - 1], 6);
  EXPECT_TRUE(rows().empty());
}

TEST_F(DateTimeTypeTest, UnknownActionOrFormatIsASyntaxError) {
  for (const char* text : {"DATETIME;YMD;X5", "DATETIME;YY", "DATETIME;YMD;&D1"}) {
    SCOPED_TRACE(text);
    // The rows of the text before are emptied, so that the last rows read below belong to this
    // one.
    s.errors.rows.fill("");
    EXPECT_EQ(ends([&] { parsed(text); }), 1);
    std::vector<std::string> report = rows();
    // This has to stop the test, since with fewer than two rows the index size() - 2 would wrap
    // round.
    ASSERT_GE(report.size(), 2u);
    EXPECT_EQ(report[report.size() - 2], "Syntax");
    EXPECT_EQ(report.back(), kSyntaxText);
  }
}

TEST_F(DateTimeTypeTest, LiteralWithoutItsClosingQuoteShowsTheItem) {
  EXPECT_EQ(ends([&] { parsed("DATETIME;YMD&\"at\"X"); }), 1);
  std::vector<std::string> report = rows();
  ASSERT_GE(report.size(), 4u);
  EXPECT_EQ(report.front(), "Missing delimiter: &");
  // The report shows the faulty item alone, without the YMD& before it. "Input : " takes 8
  // characters and "at" with its quotes 4, so 12 dashes put the caret under the X, where an & had
  // to stand.
  const std::vector<std::string> kTail = {std::string("Syntax: ") + kSyntaxText, "Input : \"at\"X",
                                          "------------^"};
  EXPECT_EQ(std::vector<std::string>(report.end() - 3, report.end()), kTail);
}

// @DATE and @TIME after a field loaded change what its DATE and TIME write.
TEST_F(DateTimeTypeTest, CurrentListsAreReadWhenTheValueIsMade) {
  FieldSpec spec = parsed("DATETIME;DATE&\" \"&TIME;D1");
  EXPECT_EQ(value(spec, 40), "2024.02.01 14:30:05");
  date_command(s, "@DATE,DMY");
  // The specification is not parsed again. A cached value made with the old list no longer holds,
  // because cache_holds compares the current lists for a format with DATE or TIME items.
  EXPECT_EQ(value(spec, 40), "01.02.2024 14:30:05");
  time_command(s, "@TIME,H12&\".\"&MIN&AM");
  EXPECT_EQ(value(spec, 40), "01.02.2024 02.30PM");
  date_command(s, "@DATE,WL&\", \"&D&\" \"&ML");
  EXPECT_EQ(value(spec, 40), "Thursday, 1 February 02.30PM");
  // The size is that of the start date, "Wednesday, 31 January 02.30PM" with 29 characters,
  // although the value for 1 February has only 28.
  EXPECT_EQ(specification_size(s, spec, 40), 29);
}

// The value of a request does not depend on how many records came before it.
TEST_F(DateTimeTypeTest, EveryRequestStartsAgainFromTheStartDate) {
  FieldSpec spec = parsed("DATETIME;YMD&\" \"&HMS24;S-1&D-100000");
  // If a date were carried over, the second round would show 14:30:03 and a day another 100000
  // days back.
  for (int record = 0; record < 3; ++record) {
    EXPECT_EQ(value(spec, 19), "1750.04.17 14:30:04");
  }
}

}  // namespace
}  // namespace synthor
