// The CSV output type: header, quoting, line ends and the foreign keys without a key.
#include "generate/csv_writer.h"

#include <gtest/gtest.h>

#include "writer_fixture.h"

namespace synthor {
namespace {

constexpr const char* kShop =
    "@DATABASE, CUSTOMER, CUST.CSV, csv, REPLACE\n"
    "@FIELD KEY, CUST_NO, 4, KEYCOUNT\n"
    "@FIELD DATA, NAME, 100, 8, \"x\"\n"
    "@GENERATE, CUSTOMER, 1\n"
    "@DATABASE, ORDERS, ORDERS.CSV, CSV, REPLACE\n"
    "@FIELD KEY, NO, 3, KEYCOUNT\n"
    "@FIELD PF-KEY, CUST, CUSTOMER;CUST_NO, 1, 1, 100\n"
    "@FIELD SF-KEY, AGENT, AGENT;CODE\n"
    "@FIELD DATA, NOTE, 100, 10, \"x\"\n"
    "@DATABASE, AGENT, AGENT.CSV, CSV, REPLACE\n"
    "@FIELD KEY, CODE, 2, KEYCOUNT\n"
    "@FIELD SF-KEY, BEST, CUSTOMER;CUST_NO\n"
    "@GENERATE, AGENT, 1\n";

using CsvWriterTest = testing::WriterTest;

TEST_F(CsvWriterTest, HeaderThenOneQuotedLinePerRecord) {
  struct Case {
    std::string note;  // width 10
    std::string field;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"it's", "it's"},
      {"  ab  ", "ab"},                // trimmed at both ends
      {"    ", "\"\""},                // blanks only: an empty value
      {"", "\"\""},
      {"0123456789ABC", "0123456789"},  // cut to the width
      {"12345678  ,", "12345678"},      // cut, then trimmed
      {"\"", "\"\"\"\""},
      {"caf\x82", "caf\xC3\xA9"},  // in UTF-8
      {std::string(11, '\x82'),
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
       "\xC3\xA9\xC3\xA9"},  // cut to ten characters
  };
  ASSERT_EQ(load(kShop), -1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    std::string text = write("ORDERS", {{"1", "7", "3", c.note}, {"2", "7", "3", c.note}});
    EXPECT_EQ(text, "NO,CUST,AGENT,NOTE\r\n1,7,3," + c.field + "\r\n2,7,3," + c.field + "\r\n");
    EXPECT_EQ(lines, 3u);
  }
}

// An SF-KEY whose database had no key yet is an empty field without quotes, which loaders
// read as no value; a key that is itself empty is an empty value.
TEST_F(CsvWriterTest, AForeignKeyWithoutKeyIsAnEmptyFieldWithoutQuotes) {
  ASSERT_EQ(load(kShop), -1);
  EXPECT_EQ(write("ORDERS", {{"1", "7", kNoKey, ""}, {"2", "", "", "x"}}),
            "NO,CUST,AGENT,NOTE\r\n1,7,,\"\"\r\n2,\"\",\"\",x\r\n");
}

TEST_F(CsvWriterTest, TheOutputOrderChoosesTheColumns) {
  ASSERT_EQ(load(std::string(kShop) + "@ORDER, ORDERS, NOTE;NO\n"), -1);
  EXPECT_EQ(write("ORDERS", {{"b b", "9"}}), "NOTE,NO\r\nb b,9\r\n");
}

TEST_F(CsvWriterTest, AFileWithoutItsDatabaseIsAnInternalError) {
  ASSERT_EQ(load(kShop), -1);
  FILE_DEF& file = open_output_file(s, "LOOSE.CSV");
  EXPECT_EQ(ends([&] { write_output(s, 2, &file, 0, kBeginFile, ""); }), 3);
  EXPECT_EQ(rows(), (std::vector<std::string>{
                        " * * * * * * * * *   I N T E R N A L    E R R O R  * * * * * * * * *",
                        "Occurred in function: csv_writer()"}));
}

}  // namespace
}  // namespace synthor
