// The shop example run by the built program in both output types, its files loaded into
// SQLite with their primary and foreign keys declared, so that SQLite judges the keys: every
// key unique, every foreign key finding its row, and the record counts those of the run.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace synthor::testing {
namespace {

namespace fs = std::filesystem;

struct Column {
  const char* name;
  size_t width;      // the field's size, or the size of the KEY a foreign key refers to
  bool key = false;  // a key or a foreign key, never empty
};

// One output file of the example: its columns in output order and its keys in SQL.
struct Table {
  const char* database;
  const char* file;  // without its extension, DAT from shop.def and FIX from shop_fixed.def
  std::vector<Column> columns;
  const char* keys;
};

// The layout that examples/shop/schema.def defines, parents before their children.
const std::vector<Table>& shop_tables() {
  static const std::vector<Table> tables = {
      {"PRODUCT",
       "PRODUCT",
       {{"PROD_NO", 6, true}, {"TITLE", 16}, {"PRICE", 5}},
       "PRIMARY KEY (PROD_NO)"},
      {"CUSTOMER",
       "CUSTOMER",
       {{"CUST_NO", 6, true},
        {"NAME", 20},
        {"CITY", 12},
        {"CREDIT", 1},
        {"PHONE", 12},
        {"SINCE", 10}},
       "PRIMARY KEY (CUST_NO)"},
      {"ORDERS",
       "ORDERS",
       {{"ORDER_NO", 8, true},
        {"CUST_NO", 6, true},
        {"ORDERED", 10},
        {"DUE", 10},
        {"STATUS", 9},
        {"DISCOUNT", 2}},
       "PRIMARY KEY (ORDER_NO), FOREIGN KEY (CUST_NO) REFERENCES CUSTOMER (CUST_NO)"},
      {"ORDER_LINE",
       "LINES",
       {{"ORDER_NO", 8, true}, {"LINE_NO", 8, true}, {"PROD_NO", 6, true}, {"QUANTITY", 2}},
       "PRIMARY KEY (LINE_NO), FOREIGN KEY (ORDER_NO) REFERENCES ORDERS (ORDER_NO), "
       "FOREIGN KEY (PROD_NO) REFERENCES PRODUCT (PROD_NO)"},
  };
  return tables;
}

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::string trimmed(const std::string& text) {
  size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return "";
  return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

// Runs a command line through the shell; its exit status.
int shell(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// The values of one record line, in output order.
std::vector<std::string> fields_of(const std::string& line, const Table& table, bool comma) {
  std::vector<std::string> values;
  if (comma) {
    EXPECT_TRUE(line.size() >= 2 && line.front() == '"' && line.back() == '"') << line;
    std::string inner = line.substr(1, line.size() - 2);
    size_t at = 0;
    for (;;) {
      size_t next = inner.find("\",\"", at);
      values.push_back(inner.substr(at, next == std::string::npos ? std::string::npos : next - at));
      if (next == std::string::npos) break;
      at = next + 3;
    }
  } else {
    size_t width = 0;
    for (const Column& column : table.columns) width += column.width;
    EXPECT_EQ(width, line.size()) << line;
    size_t at = 0;
    for (const Column& column : table.columns) {
      values.push_back(trimmed(line.substr(std::min(at, line.size()), column.width)));
      at += column.width;
    }
  }
  EXPECT_EQ(table.columns.size(), values.size()) << line;
  return values;
}

std::string sql_value(const std::string& value) {
  if (value.empty()) return "NULL";
  std::string out = "'";
  for (char c : value) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

bool have_sqlite() { return shell("command -v sqlite3 >/dev/null 2>&1") == 0; }

// The name of an output file of the example as a definition writes it.
std::string file_name(const Table& table, const std::string& definition) {
  return std::string(table.file) + (definition == "shop.def" ? ".DAT" : ".FIX");
}

// A copy of the example in a folder of its own, run there with one of its definitions and
// loaded into an SQLite database in the same folder.
class ShopRun {
 public:
  explicit ShopRun(std::string definition) : definition_(std::move(definition)) {
    std::string pattern = (fs::temp_directory_path() / "synthor-shop-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    folder_ = fs::canonical(pattern);
    fs::copy(fs::path(SYNTHOR_EXAMPLES_DIR) / "shop", folder_);
  }
  ~ShopRun() { fs::remove_all(folder_); }
  ShopRun(const ShopRun&) = delete;
  ShopRun& operator=(const ShopRun&) = delete;

  // Runs the program on the definition, or on another one of the example; its exit code.
  // Standard output stays in `output`.
  int run(const std::string& other = "") {
    int code = shell("cd " + quoted(folder_) + " && " + quoted(SYNTHOR_BINARY) + " " +
                     (other.empty() ? definition_ : other) + " > run.out 2> run.err");
    output = slurp(folder_ / "run.out");
    return code;
  }
  // The SQL that creates the tables with their keys and inserts every record written.
  std::string load_script() const {
    bool comma = definition_ == "shop.def";
    std::string sql = ".bail on\nPRAGMA foreign_keys = ON;\n";
    for (const Table& table : shop_tables()) {
      sql += std::string("CREATE TABLE ") + table.database + " (";
      for (const Column& column : table.columns) {
        sql += std::string(column.name) + (column.key ? " TEXT NOT NULL, " : " TEXT, ");
      }
      sql += std::string(table.keys) + ");\n";
    }
    for (const Table& table : shop_tables()) {
      std::string file = file_name(table, definition_);
      std::vector<std::string> lines = lines_of(slurp(folder_ / file));
      // The title block: an empty line, the framed program title, an empty line.
      EXPECT_GE(lines.size(), 5u) << file;
      if (lines.size() < 5) continue;
      EXPECT_EQ("", lines[0]) << file;
      EXPECT_NE(std::string::npos, lines[2].find("Synthor - (version 1.01)")) << file;
      EXPECT_EQ("", lines[4]) << file;
      for (size_t i = 5; i < lines.size(); ++i) {
        sql += std::string("INSERT INTO ") + table.database + " VALUES (";
        std::vector<std::string> values = fields_of(lines[i], table, comma);
        for (size_t v = 0; v < values.size(); ++v) {
          sql += (v == 0 ? "" : ", ") + sql_value(values[v]);
        }
        sql += ");\n";
      }
    }
    return sql;
  }
  // Runs sqlite3 with a script on the folder's database; what it printed.
  std::string sqlite(const std::string& script, int& exit_code) {
    std::ofstream(folder_ / "script.sql", std::ios::binary) << script;
    exit_code =
        shell("sqlite3 " + quoted(folder_ / "shop.sqlite") + " < " +
              quoted(folder_ / "script.sql") + " > " + quoted(folder_ / "sqlite.out") + " 2>&1");
    return slurp(folder_ / "sqlite.out");
  }

  std::string output;
  const fs::path& folder() const { return folder_; }

 private:
  std::string definition_;
  fs::path folder_;
};

class ShopInSqlite : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!have_sqlite()) GTEST_SKIP() << "sqlite3 is missing";
  }
};

TEST_P(ShopInSqlite, KeysAreUniqueForeignKeysFindTheirRowsAndCountsAgree) {
  ShopRun shop(GetParam());
  ASSERT_EQ(0, shop.run()) << shop.output;

  int code = 0;
  std::string loaded = shop.sqlite(shop.load_script(), code);
  ASSERT_EQ(0, code) << loaded;
  EXPECT_EQ("", loaded);

  std::string checks = "PRAGMA foreign_key_check;\n";
  for (const Table& table : shop_tables()) {
    checks +=
        std::string("SELECT '") + table.database + "', count(*) FROM " + table.database + ";\n";
  }
  std::string result = shop.sqlite(checks, code);
  ASSERT_EQ(0, code) << result;

  // No row of the foreign key check, then one count per table.
  std::map<std::string, long> counts;
  long total = 0;
  for (const std::string& line : lines_of(result)) {
    size_t bar = line.find('|');
    ASSERT_NE(std::string::npos, bar) << "not a count: " << line;
    long count = std::stol(line.substr(bar + 1));
    counts[line.substr(0, bar)] = count;
    total += count;
  }
  ASSERT_EQ(shop_tables().size(), counts.size()) << result;
  EXPECT_EQ(25, counts["PRODUCT"]);
  EXPECT_EQ(40, counts["CUSTOMER"]);
  // Each customer has 1 to 5 orders, each order 1 to 4 lines.
  EXPECT_GE(counts["ORDERS"], 40);
  EXPECT_LE(counts["ORDERS"], 5 * 40);
  EXPECT_GE(counts["ORDER_LINE"], counts["ORDERS"]);
  EXPECT_LE(counts["ORDER_LINE"], 4 * counts["ORDERS"]);

  // The run's own counts: the "Records Created" line, and the records of each database in
  // the statistics where they are shown.
  const std::string& out = shop.output;
  EXPECT_NE(std::string::npos, out.find("\n" + std::to_string(total) + " Records Created\n"))
      << out;
  for (const auto& [database, count] : counts) {
    size_t at = out.find("Database : " + database + "\n");
    if (at == std::string::npos) continue;
    size_t records = out.find("  Records: ", at);
    ASSERT_NE(std::string::npos, records) << database;
    size_t end = out.find('\n', records);
    EXPECT_EQ(std::to_string(count), out.substr(records + 11, end - records - 11)) << database;
  }

  // Rules of the example in SQL: a discount on paid and shipped orders and on no other, and
  // no order without lines.
  std::string rules =
      "SELECT count(*) FROM ORDERS WHERE DISCOUNT IS NOT NULL AND STATUS NOT IN "
      "('PAID', 'SHIPPED');\n"
      "SELECT count(*) FROM ORDERS WHERE DISCOUNT IS NULL AND STATUS IN ('PAID', 'SHIPPED');\n"
      "SELECT count(*) FROM ORDERS o WHERE NOT EXISTS "
      "(SELECT 1 FROM ORDER_LINE l WHERE l.ORDER_NO = o.ORDER_NO);\n";
  EXPECT_EQ("0\n0\n0\n", shop.sqlite(rules, code));
}

INSTANTIATE_TEST_SUITE_P(OutputTypes, ShopInSqlite, ::testing::Values("shop.def", "shop_fixed.def"),
                         [](const auto& info) {
                           return std::string(info.param) == "shop.def" ? "Comma" : "FixedLength";
                         });

// Both output types write the same records from the same seed.
TEST(ShopOutputTypes, HoldTheSameRecords) {
  if (!have_sqlite()) GTEST_SKIP() << "sqlite3 is missing";
  std::string dump;
  for (const Table& table : shop_tables()) {
    dump += std::string("SELECT * FROM ") + table.database + " ORDER BY rowid;\n";
  }
  std::vector<std::string> dumps;
  for (const char* definition : {"shop.def", "shop_fixed.def"}) {
    ShopRun shop(definition);
    ASSERT_EQ(0, shop.run()) << shop.output;
    int code = 0;
    ASSERT_EQ("", shop.sqlite(shop.load_script(), code));
    dumps.push_back(shop.sqlite(dump, code));
    ASSERT_EQ(0, code) << dumps.back();
  }
  EXPECT_EQ(dumps[0], dumps[1]);
  EXPECT_GT(dumps[0].size(), 1000u);
}

// The two definitions of the example write files of their own names, so that one run in the
// same folder leaves the files of the other as they were.
TEST(ShopOutputTypes, WriteFilesOfTheirOwn) {
  ShopRun shop("shop.def");
  ASSERT_EQ(0, shop.run()) << shop.output;
  std::map<std::string, std::string> comma;
  for (const Table& table : shop_tables()) {
    comma[file_name(table, "shop.def")] = slurp(shop.folder() / file_name(table, "shop.def"));
  }
  ASSERT_EQ(0, shop.run("shop_fixed.def")) << shop.output;
  for (const Table& table : shop_tables()) {
    std::string fixed = file_name(table, "shop_fixed.def");
    EXPECT_TRUE(fs::exists(shop.folder() / fixed)) << fixed;
    std::string name = file_name(table, "shop.def");
    EXPECT_NE(fixed, name);
    EXPECT_EQ(slurp(shop.folder() / name), comma[name]) << name;
  }
}

// The union of four shards of the shop, in every output type, loaded into SQLite with every
// primary and foreign key declared: each shard's files after the files of the tables they
// refer to, every key unique and every foreign key finding its row across the shards.
class ShopShardsInSqlite : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!have_sqlite()) GTEST_SKIP() << "sqlite3 is missing";
  }
};

TEST_P(ShopShardsInSqlite, TheUnionKeepsEveryKeyAndForeignKey) {
  const std::string type = GetParam();
  const std::map<std::string, std::string> extensions = {
      {"COMMA", "DAT"}, {"FIXEDLENGTH", "FIX"}, {"CSV", "CSV"}, {"SQL", "SQL"}};
  const std::string ext = extensions.at(type);
  ShopRun shop("shop.def");
  std::ofstream(shop.folder() / "union.def", std::ios::binary)
      << "SYNTHOR VERSION 1.01\n@MACRO, OUTPUT, " << type << "\n@MACRO, EXT, " << ext
      << "\n@INCLUDE FILE, schema.def\n";
  ASSERT_EQ(0, shell("cd " + quoted(shop.folder()) + " && SYNTHOR_SHARDS=4 " +
                     quoted(SYNTHOR_BINARY) + " union.def > run.out 2> run.err"))
      << slurp(shop.folder() / "run.err");
  std::string out = slurp(shop.folder() / "run.out");

  std::string script = ".bail on\nPRAGMA foreign_keys = ON;\n";
  bool text_files = type == "COMMA" || type == "FIXEDLENGTH";
  if (text_files) {
    for (const Table& table : shop_tables()) {
      script += std::string("CREATE TABLE ") + table.database + " (";
      for (const Column& column : table.columns) {
        script += std::string(column.name) + (column.key ? " TEXT NOT NULL, " : " TEXT, ");
      }
      script += std::string(table.keys) + ");\n";
    }
  }
  for (const Table& table : shop_tables()) {
    for (int k = 1; k <= 4; ++k) {
      std::string file = std::string(table.file) + "-" + std::to_string(k) + "." + ext;
      ASSERT_TRUE(fs::exists(shop.folder() / file)) << file;
      std::string path = (shop.folder() / file).string();
      if (type == "SQL") {
        script += ".read " + path + "\n";
      } else if (type == "CSV") {
        script += ".read " + path + ".SQL\n";
        script += ".import --csv --skip 1 " + path + " " + table.database + "\n";
      } else {
        std::vector<std::string> lines = lines_of(slurp(shop.folder() / file));
        for (size_t i = 5; i < lines.size(); ++i) {
          script += std::string("INSERT INTO ") + table.database + " VALUES (";
          std::vector<std::string> values = fields_of(lines[i], table, type == "COMMA");
          for (size_t v = 0; v < values.size(); ++v) {
            script += (v == 0 ? "" : ", ") + sql_value(values[v]);
          }
          script += ");\n";
        }
      }
    }
  }
  int code = 0;
  std::string loaded = shop.sqlite(script, code);
  ASSERT_EQ(0, code) << loaded;

  // Every key declared, no foreign key without its row, and the counts of the run.
  std::string checks =
      "SELECT count(*) FROM pragma_foreign_key_list('ORDERS');\n"
      "SELECT count(*) FROM pragma_foreign_key_list('ORDER_LINE');\n"
      "SELECT sum(pk > 0) FROM pragma_table_info('PRODUCT');\n"
      "SELECT sum(pk > 0) FROM pragma_table_info('ORDER_LINE');\n"
      "PRAGMA foreign_key_check;\n"
      "SELECT count(*) FROM PRODUCT;\n"
      "SELECT count(*) FROM CUSTOMER;\n"
      "SELECT (SELECT count(*) FROM PRODUCT) + (SELECT count(*) FROM CUSTOMER) + "
      "(SELECT count(*) FROM ORDERS) + (SELECT count(*) FROM ORDER_LINE);\n";
  std::string result = shop.sqlite(checks, code);
  ASSERT_EQ(0, code) << result;
  std::vector<std::string> lines = lines_of(result);
  ASSERT_EQ(7u, lines.size()) << result;
  EXPECT_EQ("1", lines[0]);
  EXPECT_EQ("2", lines[1]);
  EXPECT_EQ("1", lines[2]);
  EXPECT_EQ("1", lines[3]);
  EXPECT_EQ("25", lines[4]);
  EXPECT_EQ("40", lines[5]);
  EXPECT_NE(std::string::npos, out.find("\n" + lines[6] + " Records Created\n")) << out;
}

INSTANTIATE_TEST_SUITE_P(OutputTypes, ShopShardsInSqlite,
                         ::testing::Values("COMMA", "FIXEDLENGTH", "CSV", "SQL"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace synthor::testing
