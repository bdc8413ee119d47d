// The CSV output type: the header, the foreign keys without a key and the columns of the
// output order. Its values and quoting are in the table of every output type
// (output_types_test.cpp).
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
