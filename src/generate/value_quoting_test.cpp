// CSV fields, SQL string literals and identifiers as loaders read them back.
#include "generate/value_quoting.h"

#include <gtest/gtest.h>

#include <string>

namespace synthor {
namespace {

// Keeps what the buffer hands on.
class Captured final : public Stream {
 public:
  std::string text;
  void write(std::string_view bytes) override { text.append(bytes); }
  bool read_line(std::string&, size_t) override { return false; }
  int64_t tell() override { return static_cast<int64_t>(text.size()); }
  bool seek(int64_t) override { return false; }
  bool close() override { return true; }
};

template <typename Put>
std::string written(Put put, std::string_view value) {
  Captured captured;
  {
    OutputBuffer out(captured);
    put(out, value);
  }
  return captured.text;
}

TEST(ValueQuoting, CsvFieldsAreQuotedWhereReadersNeedIt) {
  struct Case {
    std::string value;
    std::string field;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"12", "12"},
      {"a b", "a b"},  // a blank inside needs nothing
      {"it's", "it's"},
      {"back\\slash", "back\\slash"},
      {"caf\x82", "caf\x82"},  // code page 437 bytes stay as they are
      {"tab\there", "tab\there"},
      {"", "\"\""},  // empty: a value, not a missing one
      {"a,b", "\"a,b\""},
      {",", "\",\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"\"\"", "\"\"\"\"\"\""},
      {"a\",\"b", "\"a\"\",\"\"b\""},
      {"line\nend", "\"line\nend\""},
      {"cr\rhere", "\"cr\rhere\""},
      {" lead", "\" lead\""},
      {"trail ", "\"trail \""},
      {" ", "\" \""},
      {"\\.", "\"\\.\""},  // alone on a line it would end one loader's data
      {"\\.x", "\\.x"},
      {".\\", ".\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(written(put_csv_value, c.value), c.field);
    EXPECT_EQ(csv_needs_quotes(c.value), c.field != c.value);
  }
}

TEST(ValueQuoting, SqlLiteralsDoubleSingleQuotesOnly) {
  struct Case {
    std::string value;
    std::string literal;
  };
  const Case cases[] = {
      {"plain", "'plain'"},
      {"", "''"},
      {"it's", "'it''s'"},
      {"'", "''''"},
      {"''x''", "'''''x'''''"},
      {"say \"hi\"", "'say \"hi\"'"},
      {"a,b", "'a,b'"},
      {"back\\slash\\", "'back\\slash\\'"},
      {"line\nend", "'line\nend'"},
      {"caf\x82 \xC9\xCD\xBB", "'caf\x82 \xC9\xCD\xBB'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(written(put_sql_literal, c.value), c.literal);
  }
}

TEST(ValueQuoting, SqlIdentifiersAreQuotedAndKeepTheirCase) {
  EXPECT_EQ(written(put_sql_identifier, "ORDER"), "\"ORDER\"");
  EXPECT_EQ(written(put_sql_identifier, "CUST_NO2"), "\"CUST_NO2\"");
  EXPECT_EQ(written(put_sql_identifier, "A\"B"), "\"A\"\"B\"");
}

}  // namespace
}  // namespace synthor
