// The SQL output type: the table with its keys, the statements, NULL for a foreign key
// without key, and the transaction around them. Its values are in the table of every output
// type (output_types_test.cpp).
#include "generate/sql_writer.h"

#include <gtest/gtest.h>

#include "writer_fixture.h"

namespace synthor {
namespace {

using SqlWriterTest = testing::WriterTest;

// PRODUCT and CUSTOMER have no foreign key; ORDERS are children of CUSTOMER with an SF-KEY to
// PRODUCT, whose records are made first, and one to AGENT, whose records are all made after
// every ORDERS record.
constexpr const char* kShop =
    "@DATABASE, PRODUCT, PRODUCT.SQL, SQL, REPLACE\n"
    "@FIELD KEY, CODE, 3, KEYCOUNT\n"
    "@FIELD DATA, LABEL, 100, 5, \"x\"\n"
    "@GENERATE, PRODUCT, 1\n"
    "@DATABASE, CUSTOMER, CUST.SQL, sql, REPLACE\n"
    "@FIELD KEY, CUST_NO, 4, KEYCOUNT\n"
    "@FIELD DATA, NAME, 100, 20, \"x\"\n"
    "@GENERATE, CUSTOMER, 1\n"
    "@DATABASE, ORDERS, ORDERS.SQL, SQL, REPLACE\n"
    "@FIELD KEY, ORDER, 6, KEYCOUNT\n"
    "@FIELD PF-KEY, CUSTOMER, CUSTOMER;CUST_NO, 1, 3, 100\n"
    "@FIELD SF-KEY, PRODUCT, PRODUCT;CODE\n"
    "@FIELD SF-KEY, AGENT, AGENT;AGENT_ID\n"
    "@FIELD DATA, NOTE, 50, 12, \"x\"\n"
    "@DATABASE, AGENT, AGENT.SQL, SQL, REPLACE\n"
    "@FIELD KEY, AGENT_ID, 2, KEYCOUNT\n"
    "@FIELD SF-KEY, BEST, ORDERS;ORDER\n"
    "@GENERATE, AGENT, 1\n";

TEST_F(SqlWriterTest, ATableWithItsKeysThenOneStatementPerRecord) {
  ASSERT_EQ(load(kShop), -1);
  EXPECT_EQ(write("ORDERS", {{"1", "7", "A", "2", "it's due"}, {"2", "7", kNoKey, kNoKey, ""}}),
            "BEGIN;\n"
            "CREATE TABLE \"ORDERS\" (\n"
            "  \"ORDER\" VARCHAR(6),\n"
            "  \"CUSTOMER\" VARCHAR(4),\n"
            "  \"PRODUCT\" VARCHAR(3),\n"
            "  \"AGENT\" VARCHAR(2),\n"
            "  \"NOTE\" VARCHAR(12),\n"
            "  PRIMARY KEY (\"ORDER\"),\n"
            "  FOREIGN KEY (\"CUSTOMER\") REFERENCES \"CUSTOMER\" (\"CUST_NO\"),\n"
            "  FOREIGN KEY (\"PRODUCT\") REFERENCES \"PRODUCT\" (\"CODE\")\n"
            ");\n"
            "INSERT INTO \"ORDERS\" VALUES ('1','7','A','2','it''s due');\n"
            "INSERT INTO \"ORDERS\" VALUES ('2','7',NULL,NULL,'');\n"
            "COMMIT;\n");
  EXPECT_EQ(lines, 14u);
  // AGENT's records come after all ORDERS records, so its reference to them is declared.
  EXPECT_EQ(write("AGENT", {{"1", "3"}}),
            "BEGIN;\n"
            "CREATE TABLE \"AGENT\" (\n"
            "  \"AGENT_ID\" VARCHAR(2),\n"
            "  \"BEST\" VARCHAR(6),\n"
            "  PRIMARY KEY (\"AGENT_ID\"),\n"
            "  FOREIGN KEY (\"BEST\") REFERENCES \"ORDERS\" (\"ORDER\")\n"
            ");\n"
            "INSERT INTO \"AGENT\" VALUES ('1','3');\n"
            "COMMIT;\n");
}

// Only a column can be a key: an @ORDER without the KEY drops the primary key, and a foreign
// key to a table that lacks its KEY column is not declared.
TEST_F(SqlWriterTest, KeysThatAreNotColumnsAreNotDeclared) {
  ASSERT_EQ(load(std::string(kShop) + "@ORDER, ORDERS, NOTE;PRODUCT;CUSTOMER\n"
                                      "@ORDER, PRODUCT, LABEL\n"),
            -1);
  std::string text = write("ORDERS", {});
  EXPECT_EQ(text,
            "BEGIN;\n"
            "CREATE TABLE \"ORDERS\" (\n"
            "  \"NOTE\" VARCHAR(12),\n"
            "  \"PRODUCT\" VARCHAR(3),\n"
            "  \"CUSTOMER\" VARCHAR(4),\n"
            "  FOREIGN KEY (\"CUSTOMER\") REFERENCES \"CUSTOMER\" (\"CUST_NO\")\n"
            ");\n"
            "COMMIT;\n");
  EXPECT_EQ(lines, 8u);
}

// Within one family a referenced database may be visited later and still hold keys made for
// earlier parent records, so the reference is declared.
TEST_F(SqlWriterTest, ReferencesWithinAFamilyAreDeclared) {
  ASSERT_EQ(load("@DATABASE, TOP, TOP.SQL, SQL, REPLACE\n"
                 "@FIELD KEY, T, 2, KEYCOUNT\n"
                 "@FIELD DATA, D, 100, 1, \"x\"\n"
                 "@GENERATE, TOP, 2\n"
                 "@DATABASE, A, A.SQL, SQL, REPLACE\n"
                 "@FIELD KEY, K, 2, KEYCOUNT\n"
                 "@FIELD PF-KEY, P, TOP;T, 1, 1, 100\n"
                 "@DATABASE, C, C.SQL, SQL, REPLACE\n"
                 "@FIELD KEY, K, 2, KEYCOUNT\n"
                 "@FIELD PF-KEY, P, A;K, 1, 1, 100\n"
                 "@FIELD SF-KEY, S, B;K\n"
                 "@DATABASE, B, B.SQL, SQL, REPLACE\n"
                 "@FIELD KEY, K, 2, KEYCOUNT\n"
                 "@FIELD PF-KEY, P, TOP;T, 1, 1, 100\n"),
            -1);
  std::string text = write("C", {});
  EXPECT_NE(text.find("  FOREIGN KEY (\"P\") REFERENCES \"A\" (\"K\"),\n"
                      "  FOREIGN KEY (\"S\") REFERENCES \"B\" (\"K\")\n);\n"),
            std::string::npos)
      << text;
}

TEST_F(SqlWriterTest, AFileWithoutItsDatabaseIsAnInternalError) {
  FILE_DEF& file = open_output_file(s, "LOOSE.SQL");
  EXPECT_EQ(ends([&] { write_output(s, 3, &file, 0, kBeginFile, ""); }), 3);
  EXPECT_EQ(rows(), (std::vector<std::string>{
                        " * * * * * * * * *   I N T E R N A L    E R R O R  * * * * * * * * *",
                        "Occurred in function: sql_writer()"}));
}

}  // namespace
}  // namespace synthor
