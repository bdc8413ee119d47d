#include "app/listings.h"

#include <algorithm>

#include "core/file_state.h"
#include "core/run_state.h"
#include "core/status_state.h"
#include "generate/generator.h"
#include "generate/run_statistics.h"
#include "schema_fixture.h"

namespace synthor::testing {
namespace {

// A schema with every kind of field and condition, and the lists they draw on.
const char* const kDefinition =
    "@CHOICE, COLOURS, Red; Blue\n"
    "@COUNT, SEQ, NUMBER, 1, 1, 999\n"
    "@COUNTSET, PART, \"A-\" & 3;SEQ;N;Z;1\n"
    "@TABLE FILE, SHADES.TBL\n"
    "@DATABASE, CUSTOMER, cust.dat, COMMA, REPLACE\n"
    "@FIELD KEY, CUST_NO, 6, KEYCOUNT\n"
    "@FIELD DATA, COLOUR, 100, 15, CHOICE;10;COLOURS+\"-\"+COUNT;4;SEQ;N\n"
    "@FIELD DATA, SHADE, 50, 10, TABLE;10;SHADES, DO;COLOUR;DATA\n"
    "@DATABASE, ORDERS, orders.dat, FIXEDLENGTH, QUIT\n"
    "@FIELD KEY, ORDER_NO, 8, \"OR\"+INTEGER;6;1;999999;N;Z\n"
    "@FIELD PF-KEY, CUSTOMER, CUSTOMER;CUST_NO, 1, 2, COLOUR;CHOICE;COLOURS\n"
    "@FIELD SF-KEY, OTHER, CUSTOMER;CUST_NO\n"
    "@FIELD DATA, QTY, 100, 2, INTEGER;2;1;30;N\n"
    "@FIELD DATA, BAND, 100, 4, \"LOW\", SKIP;QTY;VALUE;5;10&20;\"abc\"\n"
    "@FIELD DATA, GIFT, 100, 4, \"GIFT\", DO;QTY;NODATA\n"
    "@GENERATE, CUSTOMER, 4\n";

class ListingsTest : public SchemaTest {
 protected:
  void SetUp() override {
    SchemaTest::SetUp();
    host.write_file("C:\\WORK\\SHADES.TBL",
                    "SYNTHOR VERSION 1.01\n@TABLE NAME, SHADES\n@VALUE\nDARK\nPALE\n");
    ASSERT_EQ(-1, load(kDefinition)) << ::testing::PrintToString(rows());
  }

  // Runs `action` and expects it to write `lines` line ends to the status channel and its
  // counter to grow by as many.
  void expect_counted(const std::function<void()>& action, uint32_t lines) {
    size_t written = host.captured_output().size();
    uint32_t counted = s.files.status_channel->line_count;
    ASSERT_EQ(-1, ends(action));
    std::string text = host.captured_output().substr(written);
    uint32_t line_ends = static_cast<uint32_t>(std::count(text.begin(), text.end(), '\n'));
    EXPECT_EQ(lines, line_ends) << text;
    EXPECT_EQ(lines, s.files.status_channel->line_count - counted) << text;
  }
};

struct ListingCase {
  const char* name;
  int word;
  int32_t level;
  uint32_t lines;
};

// The test's name shows the listing (instead of the bytes of the row, padding and all).
void PrintTo(const ListingCase& row, std::ostream* out) { *out << row.name; }

class EveryListingTest : public ListingsTest, public ::testing::WithParamInterface<ListingCase> {};

TEST_P(EveryListingTest, CountsEveryLineItWrites) {
  const ListingCase& c = GetParam();
  s.status.settings[static_cast<size_t>(c.word)] = c.level;
  expect_counted([&] { print_listings(s); }, c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Listings, EveryListingTest,
    // Title blocks are 4 lines; a database is 8 lines and a separator before its fields and
    // one after them, a field 4 lines, its specification and condition lines and a separator.
    ::testing::Values(ListingCase{"ChoiceList", kValueList, 64, 4 + 3 + 1},
                      ListingCase{"CounterList", kValueList, 256, 4 + 1 + 1 + 1 + 1},
                      ListingCase{"TableList", kValueList, 2, 4 + 4 + 1},
                      ListingCase{"DataPathList", kShowSetting, kDataPathLevel, 4 + 2 + 1},
                      ListingCase{"DataBaseDetailList", kLoadDatabase, kDatabaseDetailLevel,
                                  4 + (9 + 5 + 8 + 9 + 1) + (9 + 7 + 10 + 6 + 6 + 11 + 9 + 1) + 1},
                      ListingCase{"ShowAll", kShowAll, -1, 8 + 8 + 9 + 7 + 96}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListingsTest, WithoutSettingsNothingIsWritten) {
  size_t written = host.captured_output().size();
  uint32_t counted = s.files.status_channel->line_count;
  print_listings(s);
  EXPECT_EQ(written, host.captured_output().size());
  EXPECT_EQ(counted, s.files.status_channel->line_count);
}

TEST_F(ListingsTest, StatisticsCountTheirLinesOnTheirChannel) {
  s.run.active_mode = kModeRun;
  ASSERT_EQ(-1, ends([&] { generate_records(s); }));
  // The title, and per database its name, its records, a line per field and a separator.
  expect_counted([&] { print_statistics(s, *s.files.status_channel); },
                 4 + (2 + 3 + 1) + (2 + 6 + 1));
}

// A long run makes more records of a database than 32 bits count.
TEST_F(ListingsTest, StatisticsCountOnPastWhat32BitsHold) {
  s.run.active_mode = kModeRun;
  ASSERT_EQ(-1, ends([&] { generate_records(s); }));
  run("CUSTOMER").record_count = 4294967297;
  field_run("CUSTOMER", "CUST_NO").value_count = 2147483648;
  size_t written = host.captured_output().size();
  print_statistics(s, *s.files.status_channel);
  std::string text = host.captured_output().substr(written);
  EXPECT_NE(text.find("Database : CUSTOMER\n  Records: 4,294,967,297\n"
                      "    Field: 2,147,483,648 CUST_NO\n"),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace synthor::testing
