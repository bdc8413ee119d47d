// Generated CSV and SQL files loaded into SQLite with their keys and foreign keys enforced:
// every file loads, and every row holds what the COMMA file of the same seed holds, its code
// page 437 bytes read as the characters they stand for (the CSV and SQL files are UTF-8).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "host/cp437.h"
#include "subprocess.h"

namespace synthor::testing {
namespace {

namespace fs = std::filesystem;

using Row = std::vector<std::string>;
using Rows = std::vector<Row>;

// Replaces every "<TYPE>" and "<EXT>" of a definition.
std::string with_type(std::string text, const std::string& type, const std::string& ext) {
  for (const auto& [mark, value] : {std::pair{"<TYPE>", type}, std::pair{"<EXT>", ext}}) {
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
      text.replace(at, std::string(mark).size(), value);
    }
  }
  return text;
}

std::vector<std::string> split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at = text.find(separator); at != std::string::npos;
       at = text.find(separator, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
  parts.push_back(text.substr(start));
  return parts;
}

// The records of a COMMA file: after the title block and its empty line, each line holds
// the values between double quotes, separated by commas. No value of these tests holds the
// three characters "," except in a record's last field. The values come back in UTF-8.
Rows comma_rows(const fs::path& file, size_t fields) {
  std::vector<std::string> lines = split(cp437_to_utf8(read_bytes(file)), "\n");
  Rows rows;
  for (size_t i = 5; i + 1 < lines.size(); ++i) {
    const std::string& line = lines[i];
    EXPECT_TRUE(line.size() >= 2 && line.front() == '"' && line.back() == '"') << line;
    Row row = split(line.substr(1, line.size() - 2), "\",\"");
    while (row.size() > fields) {
      row[fields - 1] = row[fields - 1] + "\",\"" + row[fields];
      row.erase(row.begin() + static_cast<long>(fields));
    }
    rows.push_back(row);
  }
  return rows;
}

class SqliteLoad : public ::testing::Test {
 protected:
  // Runs the definition with each output type in a folder of its own.
  void generate(const std::string& definition) {
    for (const auto& [type, ext] : {std::pair{"COMMA", "DAT"}, std::pair{"CSV", "CSV"},
                                    std::pair{"SQL", "SQL"}}) {
      fs::path folder = root_.path() / ext;
      fs::create_directory(folder);
      write_bytes(folder / "DEF.DEF", with_type(definition, type, ext));
      Outcome run = run_program(folder, {SYNTHOR_BINARY, "DEF.DEF"});
      ASSERT_EQ(run.exit_code, 0) << type << "\n" << run.err;
    }
  }

  fs::path file(const std::string& ext, const std::string& table) {
    return root_.path() / ext / (table + "." + ext);
  }

  // sqlite3 on a database file of the folder, foreign keys enforced, stopping at the first
  // error; a missing sqlite3 gives exit code 127.
  Outcome sqlite(const std::string& ext, const std::string& script,
                 std::vector<std::string> options = {}) {
    std::vector<std::string> argv = {"sqlite3", "-batch", "-bail", "-cmd",
                                     "PRAGMA foreign_keys=ON"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back("loaded.db");
    return run_program(root_.path() / ext, argv, script);
  }

  // Loads each SQL file with `sqlite3 < file`, in the order given.
  void load_sql(const std::vector<std::string>& tables) {
    for (const std::string& table : tables) {
      Outcome load = sqlite("SQL", read_bytes(file("SQL", table)));
      ASSERT_NE(load.exit_code, 127) << "sqlite3 is not installed";
      ASSERT_EQ(load.exit_code, 0) << table << ": " << load.err;
      ASSERT_EQ(load.err, "") << table;
    }
  }

  // Declares the tables, then imports each CSV file without its header line. Without a
  // schema, the CSV run's schema files declare them.
  void load_csv(const std::string& schema, const std::vector<std::string>& tables) {
    std::string script = schema;
    for (const std::string& table : tables) {
      if (schema.empty()) script += ".read " + table + ".CSV.SQL\n";
    }
    for (const std::string& table : tables) {
      script += ".import --csv --skip 1 " + table + ".CSV " + table + "\n";
    }
    Outcome load = sqlite("CSV", script);
    ASSERT_NE(load.exit_code, 127) << "sqlite3 is not installed";
    ASSERT_EQ(load.exit_code, 0) << load.err;
    ASSERT_EQ(load.err, "");
  }

  // The rows of a table in the order they were loaded; NULL reads as an empty value.
  Rows rows(const std::string& ext, const std::string& table) {
    Outcome query =
        sqlite(ext, "SELECT * FROM \"" + table + "\" ORDER BY rowid;\n",
               {"-noheader", "-list", "-separator", "\x1f", "-newline", "\x1e", "-nullvalue", ""});
    EXPECT_EQ(query.exit_code, 0) << query.err;
    Rows out;
    if (query.out.empty()) return out;
    std::vector<std::string> lines = split(query.out, "\x1e");
    lines.pop_back();  // after the last row's separator
    for (const std::string& line : lines) out.push_back(split(line, "\x1f"));
    return out;
  }

  // One line of output of a query.
  std::string answer(const std::string& ext, const std::string& query) {
    Outcome outcome = sqlite(ext, query + "\n", {"-noheader", "-list"});
    EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
    return outcome.out;
  }

  TemporaryFolder root_;
};

// Random product codes, one of them empty, and names with commas, quotes, blanks and a code
// page 437 letter. ORDERS are children of CUSTOMER and ITEMS children of ORDERS; their SF-KEYs
// pick PRODUCT codes, made before them. ORDERS' SF-KEY to AGENT finds no key in any record,
// since AGENT comes after all of them. AGENT picks customers.
constexpr const char* kShop =
    "SYNTHOR VERSION 1.01\n"
    "@RANDOMSEED, 4711\n"
    "@CHOICE, NAMES, \"Smith, John\"; \"O'Neil\"; \"say \\\"hi\\\"\"; \"  lead\"; \"trail  \";"
    " \"caf\x82\"; \"   \"; \"\"\n"
    "@CHOICE, CODES, \"A1\"; \"B,2\"; \"C'3\"; \"\"; \"E\\\"5\"; \" F6\"\n"
    "@DATABASE, PRODUCT, PRODUCT.<EXT>, <TYPE>, REPLACE\n"
    "@FIELD KEY, CODE, 4, CHOICE;;CODES;R\n"
    "@FIELD DATA, LABEL, 80, 10, CHOICE;;NAMES;R\n"
    "@GENERATE, PRODUCT, 6\n"
    "@DATABASE, CUSTOMER, CUSTOMER.<EXT>, <TYPE>, REPLACE\n"
    "@FIELD KEY, CUST_NO, 4, KEYCOUNT\n"
    "@FIELD DATA, NAME, 90, 12, CHOICE;;NAMES;R\n"
    "@GENERATE, CUSTOMER, 40\n"
    "@DATABASE, ORDERS, ORDERS.<EXT>, <TYPE>, REPLACE\n"
    "@FIELD KEY, ORDER_NO, 5, KEYCOUNT\n"
    "@FIELD PF-KEY, CUSTOMER, CUSTOMER;CUST_NO, 1, 3, 80\n"
    "@FIELD SF-KEY, PRODUCT, PRODUCT;CODE\n"
    "@FIELD SF-KEY, AGENT, AGENT;AGENT_ID\n"
    "@FIELD DATA, NOTE, 50, 10, CHOICE;;NAMES;R\n"
    "@DATABASE, ITEMS, ITEMS.<EXT>, <TYPE>, REPLACE\n"
    "@FIELD KEY, ITEM_NO, 6, KEYCOUNT\n"
    "@FIELD PF-KEY, ORDER_NO, ORDERS;ORDER_NO, 1, 4, 100\n"
    "@FIELD SF-KEY, PRODUCT, PRODUCT;CODE\n"
    "@FIELD DATA, QTY, 100, 3, INTEGER;;1;999;N\n"
    "@DATABASE, AGENT, AGENT.<EXT>, <TYPE>, REPLACE\n"
    "@FIELD KEY, AGENT_ID, 3, KEYCOUNT\n"
    "@FIELD SF-KEY, BEST, CUSTOMER;CUST_NO\n"
    "@GENERATE, AGENT, 5\n";

// The order in which the tables are made: each after the tables its foreign keys name.
const std::vector<std::string> kLoadOrder = {"PRODUCT", "CUSTOMER", "ORDERS", "ITEMS", "AGENT"};

// The tables as a loader of the CSV files declares them.
constexpr const char* kShopSchema =
    "CREATE TABLE PRODUCT (CODE VARCHAR(4) PRIMARY KEY, LABEL VARCHAR(10));\n"
    "CREATE TABLE CUSTOMER (CUST_NO VARCHAR(4) PRIMARY KEY, NAME VARCHAR(12));\n"
    "CREATE TABLE ORDERS (ORDER_NO VARCHAR(5) PRIMARY KEY,\n"
    "  CUSTOMER VARCHAR(4) REFERENCES CUSTOMER (CUST_NO),\n"
    "  PRODUCT VARCHAR(4) REFERENCES PRODUCT (CODE), AGENT VARCHAR(3), NOTE VARCHAR(10));\n"
    "CREATE TABLE ITEMS (ITEM_NO VARCHAR(6) PRIMARY KEY,\n"
    "  ORDER_NO VARCHAR(5) REFERENCES ORDERS (ORDER_NO),\n"
    "  PRODUCT VARCHAR(4) REFERENCES PRODUCT (CODE), QTY VARCHAR(3));\n"
    "CREATE TABLE AGENT (AGENT_ID VARCHAR(3) PRIMARY KEY,\n"
    "  BEST VARCHAR(4) REFERENCES CUSTOMER (CUST_NO));\n";

TEST_F(SqliteLoad, EveryFileLoadsWithItsKeysAndHoldsTheRowsOfTheCommaFile) {
  ASSERT_NO_FATAL_FAILURE(generate(kShop));
  ASSERT_NO_FATAL_FAILURE(load_sql(kLoadOrder));
  ASSERT_NO_FATAL_FAILURE(load_csv(kShopSchema, kLoadOrder));
  const std::map<std::string, size_t> fields = {
      {"PRODUCT", 2}, {"CUSTOMER", 2}, {"ORDERS", 5}, {"ITEMS", 4}, {"AGENT", 2}};
  for (const std::string& table : kLoadOrder) {
    SCOPED_TRACE(table);
    Rows expected = comma_rows(file("DAT", table), fields.at(table));
    EXPECT_GE(expected.size(), table == "PRODUCT" ? 6u : 5u);
    EXPECT_EQ(rows("SQL", table), expected);
    EXPECT_EQ(rows("CSV", table), expected);
  }
  for (std::string ext : {"SQL", "CSV"}) {
    SCOPED_TRACE(ext);
    EXPECT_EQ(answer(ext, "PRAGMA foreign_key_check;"), "");
    // The keys are enforced, so the check above is no accident.
    Outcome orphan = sqlite(ext, "INSERT INTO ITEMS VALUES ('X', 'NONE', 'A1', '1');\n");
    EXPECT_NE(orphan.exit_code, 0);
    EXPECT_NE(orphan.err.find("FOREIGN KEY constraint failed"), std::string::npos) << orphan.err;
    Outcome twice = sqlite(ext, "INSERT INTO PRODUCT VALUES ('A1', 'again');\n");
    EXPECT_NE(twice.err.find("UNIQUE constraint failed"), std::string::npos) << twice.err;
  }
  // The product without code is a row of its own, and items may refer to it.
  EXPECT_EQ(answer("SQL", "SELECT count(*) FROM PRODUCT WHERE CODE = '';"), "1\n");
  // The SF-KEY without key is NULL in the SQL file and an empty field in the CSV file.
  EXPECT_EQ(answer("SQL", "SELECT count(*) = (SELECT count(*) FROM ORDERS) FROM ORDERS"
                          " WHERE AGENT IS NULL;"),
            "1\n");
  EXPECT_EQ(answer("CSV", "SELECT count(*) FROM ORDERS WHERE AGENT <> '';"), "0\n");
}

// One record for each awkward value, in turn; the SF-KEY to LATE finds no key in any record.
TEST_F(SqliteLoad, AwkwardValuesReadBackAsTheCommaFileWritesThem) {
  struct Case {
    std::string item;   // as written in the definition's choice list
    std::string value;  // what every type gives back, in UTF-8
  };
  const Case cases[] = {
      {"\"a,b\"", "a,b"},
      {"\"say \\\"hi\\\"\"", "say \"hi\""},
      {"\"it's\"", "it's"},
      {"\"'both'\\\"\"", "'both'\""},
      {"\"\\\"\\\"\"", "\"\""},
      {"\"x\\\",\\\"y\"", "x\",\"y"},
      {"\"  lead\"", "lead"},
      {"\"trail  \"", "trail"},
      {"\" in side \"", "in side"},
      {"\"     \"", ""},
      {"\"\"", ""},
      {"\"caf\x82 \xC9\xCD\xBB\"", "caf\xC3\xA9 \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"},  // café ╔═╗
      {"\"\xE1\xFF\"", "\xC3\x9F\xC2\xA0"},  // ß and a no-break space
      {"\"\\\\.\"", "\\."},
      {"\"back\\\\slash\"", "back\\slash"},
  };
  std::string items;
  for (const Case& c : cases) items += (items.empty() ? "" : "; ") + c.item;
  std::string count = std::to_string(std::size(cases));
  ASSERT_NO_FATAL_FAILURE(generate("SYNTHOR VERSION 1.01\n"
           "@CHOICE, AWK, " + items + "\n"
           "@COUNT, TURN, LIST;AWK, " + count + "\n"
           "@DATABASE, BASE, BASE.<EXT>, <TYPE>, REPLACE\n"
           "@FIELD KEY, B, 2, KEYCOUNT\n"
           "@FIELD DATA, N, 100, 1, \"x\"\n"
           "@GENERATE, BASE, 1\n"
           "@DATABASE, AWK, AWK.<EXT>, <TYPE>, REPLACE\n"
           "@FIELD KEY, ID, 3, KEYCOUNT\n"
           "@FIELD PF-KEY, P, BASE;B, " + count + ", " + count + ", 100\n"
           "@FIELD SF-KEY, LATER, LATE;L\n"
           "@FIELD DATA, V, 100, 14, COUNT;;TURN;N;;1\n"
           "@DATABASE, LATE, LATE.<EXT>, <TYPE>, REPLACE\n"
           "@FIELD KEY, L, 2, KEYCOUNT\n"
           "@FIELD SF-KEY, A, AWK;ID\n"
           "@GENERATE, LATE, 1\n"));
  ASSERT_NO_FATAL_FAILURE(load_sql({"BASE", "AWK", "LATE"}));
  ASSERT_NO_FATAL_FAILURE(load_csv("CREATE TABLE BASE (B VARCHAR(2) PRIMARY KEY, N VARCHAR(1));\n"
           "CREATE TABLE AWK (ID VARCHAR(3) PRIMARY KEY, P VARCHAR(2) REFERENCES BASE (B),\n"
           "  LATER VARCHAR(2), V VARCHAR(14));\n"
           "CREATE TABLE LATE (L VARCHAR(2) PRIMARY KEY, A VARCHAR(3) REFERENCES AWK (ID));\n",
           {"BASE", "AWK", "LATE"}));
  Rows comma = comma_rows(file("DAT", "AWK"), 4);
  Rows sql = rows("SQL", "AWK");
  Rows csv = rows("CSV", "AWK");
  ASSERT_EQ(comma.size(), std::size(cases));
  ASSERT_EQ(sql.size(), std::size(cases));
  ASSERT_EQ(csv.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].item);
    EXPECT_EQ(comma[i], (Row{std::to_string(i + 1), "1", "", cases[i].value}));
    EXPECT_EQ(sql[i], comma[i]);
    EXPECT_EQ(csv[i], comma[i]);
  }
  EXPECT_EQ(answer("SQL", "SELECT count(*) FROM AWK WHERE LATER IS NULL;"), count + "\n");
}

// A value of every byte from 128 to 255 arrives as the characters code page 437 gives them,
// one character a byte, and the CSV run's schema files declare the tables with their keys.
TEST_F(SqliteLoad, EveryByteAbove127ArrivesAsItsCharacterIntoTheTablesOfTheSchemaFiles) {
  std::string high;
  for (int byte = 128; byte < 256; ++byte) high += static_cast<char>(byte);
  ASSERT_NO_FATAL_FAILURE(
      generate("SYNTHOR VERSION 1.01\n"
               "@DATABASE, HIGH, HIGH.<EXT>, <TYPE>, REPLACE\n"
               "@FIELD KEY, H, 1, KEYCOUNT\n"
               "@FIELD DATA, V, 100, 128, \"" +
               high +
               "\"\n"
               "@GENERATE, HIGH, 2\n"
               "@DATABASE, LOW, LOW.<EXT>, <TYPE>, REPLACE\n"
               "@FIELD KEY, L, 1, KEYCOUNT\n"
               "@FIELD PF-KEY, H, HIGH;H, 1, 1, 100\n"
               "@FIELD DATA, V, 100, 4, \"\xC9\xCD\xCD\xBB\"\n"));
  ASSERT_NO_FATAL_FAILURE(load_sql({"HIGH", "LOW"}));
  ASSERT_NO_FATAL_FAILURE(load_csv("", {"HIGH", "LOW"}));
  const std::string utf8 = cp437_to_utf8(high);
  for (std::string ext : {"SQL", "CSV"}) {
    SCOPED_TRACE(ext);
    EXPECT_EQ(rows(ext, "HIGH"), (Rows{{"1", utf8}, {"2", utf8}}));
    EXPECT_EQ(rows(ext, "LOW"), (Rows{{"1", "1", "\u2554\u2550\u2550\u2557"},
                                      {"2", "2", "\u2554\u2550\u2550\u2557"}}));
    EXPECT_EQ(answer(ext, "SELECT length(V), length(CAST(V AS BLOB)) FROM HIGH WHERE H = '1';"),
              "128|" + std::to_string(utf8.size()) + "\n");
    EXPECT_EQ(answer(ext, "SELECT sql FROM sqlite_schema WHERE name = 'LOW';"),
              "CREATE TABLE \"LOW\" (\n"
              "  \"L\" VARCHAR(1),\n"
              "  \"H\" VARCHAR(1),\n"
              "  \"V\" VARCHAR(4),\n"
              "  PRIMARY KEY (\"L\"),\n"
              "  FOREIGN KEY (\"H\") REFERENCES \"HIGH\" (\"H\")\n"
              ")\n");
    Outcome orphan = sqlite(ext, "INSERT INTO LOW VALUES ('9', '9', 'x');\n");
    EXPECT_NE(orphan.err.find("FOREIGN KEY constraint failed"), std::string::npos) << orphan.err;
  }
}

}  // namespace
}  // namespace synthor::testing
