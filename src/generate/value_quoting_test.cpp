// CSV fields, SQL string literals and identifiers as loaders read them back.
#include "generate/value_quoting.h"

#include <gtest/gtest.h>

#include <string>

#include "host/cp437.h"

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
      {"caf\x82", "caf\xC3\xA9"},  // code page 437 bytes become UTF-8: "café"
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
    EXPECT_EQ(csv_needs_quotes(c.value), c.field.front() == '"');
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
      {"caf\x82 \xC9\xCD\xBB", "'caf\xC3\xA9 \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97'"},  // "café ╔═╗"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(written(put_sql_literal, c.value), c.literal);
  }
}

// Every byte above 127 is written as the character code page 437 gives it, whatever stands
// around it; the bytes below stay as they are.
TEST(ValueQuoting, EveryByteAbove127BecomesItsCharacterInUtf8) {
  struct Case {
    std::string value;
    std::string utf8;
  };
  const Case cases[] = {
      {"\x80", "\xC3\x87"},                  // Ç
      {"\x9E", "\xE2\x82\xA7"},              // ₧
      {"\xE1", "\xC3\x9F"},                  // ß
      {"\xE6", "\xC2\xB5"},                  // µ
      {"\xF9\xFA", "\xE2\x88\x99\xC2\xB7"},  // ∙·
      {"\xFF", "\xC2\xA0"},                  // no-break space
      {"a\xDB"
       "b\xDB",
       "a\xE2\x96\x88"
       "b\xE2\x96\x88"},
      {"\x01\x7F~", "\x01\x7F~"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(written(put_utf8, c.value), c.utf8);
    EXPECT_EQ(written(put_csv_value, c.value), c.utf8);
    EXPECT_EQ(written(put_sql_literal, c.value), "'" + c.utf8 + "'");
  }
  std::string high;
  for (int byte = 128; byte < 256; ++byte) high += static_cast<char>(byte);
  EXPECT_EQ(written(put_csv_value, high), cp437_to_utf8(high));
  // Quotes inside keep their doubling next to translated bytes.
  EXPECT_EQ(written(put_csv_value, "\x82\"\x82"), "\"\xC3\xA9\"\"\xC3\xA9\"");
  EXPECT_EQ(written(put_sql_literal, "\x82'\x82"), "'\xC3\xA9''\xC3\xA9'");
}

TEST(ValueQuoting, SqlIdentifiersAreQuotedAndKeepTheirCase) {
  EXPECT_EQ(written(put_sql_identifier, "ORDER"), "\"ORDER\"");
  EXPECT_EQ(written(put_sql_identifier, "CUST_NO2"), "\"CUST_NO2\"");
  EXPECT_EQ(written(put_sql_identifier, "A\"B"), "\"A\"\"B\"");
}

}  // namespace
}  // namespace synthor
