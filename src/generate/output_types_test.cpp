// The output types along both paths of a record to its file, the COMMA and FIXEDLENGTH
// writers, write_output's checks and counts, and the self-check of the output type table.
#include "generate/output_types.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/progress.h"
#include "core/status_state.h"
#include "fixture.h"
#include "generate/generate_state.h"
#include "generate/output_files.h"
#include "writer_fixture.h"

namespace synthor {
namespace {

using Fields = std::vector<std::pair<int32_t, std::string>>;
using Rows = std::vector<std::string>;

constexpr int32_t kComma = 0;
constexpr int32_t kFixed = 1;

// The program title block in style 2 and the empty line that every output file begins with.
std::string title_block() {
  std::string rule(77, '\xC4');
  std::string title = "Synthor - (version 1.01)";  // 24 characters: 26 blanks left, 27 right
  return "\n\xD6" + rule + "\xB7\n\xBA" + std::string(26, ' ') + title + std::string(27, ' ') +
         "\xBA\n\xD3" + rule + "\xBD\n" + "\n";
}

class OutputTypesTest : public testing::SynthorTest {
 protected:
  void SetUp() override { start(); }

  FILE_DEF& open(int32_t type, const std::string& name = "OUT.DAT") {
    FILE_DEF& file = open_output_file(s, name);
    write_output(s, type, &file, 0, kBeginFile, "");
    return file;
  }
  void record(int32_t type, FILE_DEF& file, const Fields& fields) {
    write_output(s, type, &file, 0, kBeginRecord, "");
    for (const auto& [width, value] : fields) write_output(s, type, &file, width, kField, value);
    write_output(s, type, &file, 0, kEndRecord, "");
  }
  void record_whole(int32_t type, FILE_DEF& file, const Fields& fields) {
    std::vector<OutputField> whole;
    for (const auto& [width, value] : fields) whole.push_back(OutputField{width, value});
    write_output_record(s, type, &file, whole);
  }
  void close(int32_t type, FILE_DEF& file) {
    write_output(s, type, &file, 0, kEndFile, "");
    close_output_file(s, file);
  }
  std::string content(const std::string& name = "C:\\WORK\\OUT.DAT") {
    return host.file_content(name).value_or("<no file>");
  }
};

// A database of each output type with the same fields: a KEY of width 3, an SF-KEY to a key
// of width 2 (its database's records are made first), and data fields of widths 5, 10 and 3.
std::string every_type_definition() {
  std::string text =
      "@DATABASE, REF, REF.DAT, COMMA, REPLACE\n"
      "@FIELD KEY, ID, 2, KEYCOUNT\n"
      "@FIELD DATA, D, 100, 1, \"x\"\n"
      "@GENERATE, REF, 1\n";
  const std::pair<std::string, std::string> kDatabases[] = {
      {"T_COMMA", "COMMA"}, {"T_FIXED", "FIXEDLENGTH"}, {"T_CSV", "CSV"}, {"T_SQL", "SQL"}};
  for (const auto& [name, type] : kDatabases) {
    text += "@DATABASE, " + name + ", " + name + ".DAT, " + type + ", REPLACE\n";
    text +=
        "@FIELD KEY, K, 3, KEYCOUNT\n"
        "@FIELD SF-KEY, R, REF;ID\n"
        "@FIELD DATA, A, 100, 5, \"x\"\n"
        "@FIELD DATA, B, 100, 10, \"x\"\n"
        "@FIELD DATA, C, 100, 3, \"x\"\n";
    text += "@GENERATE, " + name + ", 1\n";
  }
  return text;
}

using WriterPathsTest = testing::WriterTest;

// One table of records for every output type and both paths of a record to its file: each
// record, written twice, gives the same file field by field and as whole records (the
// fixture compares them), and the file holds it as the rules of the type say. COMMA: each
// value cut to its width, stripped of white space at both ends, in double quotes, nothing
// escaped. FIXEDLENGTH: each value cut or filled with blanks to its width. CSV: a header of
// the field names, values cut and stripped like COMMA's and quoted only where a reader needs
// it (a comma, a double quote, a line end, "\." or an empty value), an SF-KEY without key an
// empty field. SQL: the table, then each record as string literals with single quotes
// doubled, an SF-KEY without key NULL.
TEST_F(WriterPathsTest, EveryTypeWritesARecordAlikeFieldByFieldAndWhole) {
  struct Case {
    const char* about;
    Record values;  // K, R, A, B, C
    std::string comma, fixed, csv, sql;
  };
  // The pieces of a FIXEDLENGTH line are its fields.
  // clang-format off
  const Case kCases[] = {
      {"widths 5, 10 and 3 with 12, New York and an empty value",
       {"1", "7", "12", "New York", ""},
       R"("1","7","12","New York","")",
       "1  " "7 " "12   " "New York  " "   ",
       R"(1,7,12,New York,"")",
       R"('1','7','12','New York','')"},
      {"blanks at both ends, blanks only, an empty key",
       {"2", "", "  ab  ", " x y  ", "   "},
       R"("2","","ab","x y","")",
       "2  " "  " "  ab " " x y      " "   ",
       R"(2,"",ab,x y,"")",
       R"('2','','ab','x y','')"},
      {"tabs, a line end inside a value, a carriage return alone",
       {"3", "7", "\tx y\t", "a\nb", "\r"},
       "\"3\",\"7\",\"x y\",\"a\nb\",\"\"",
       "3  " "7 " "\tx y\t" "a\nb       " "\r  ",
       "3,7,x y,\"a\nb\",\"\"",
       "'3','7','x y','a\nb',''"},
      {"a comma, double quotes, a single quote",
       {"4", "7", "a,b", "say \"hi\"", "'"},
       R"("4","7","a,b","say "hi"","'")",
       "4  " "7 " "a,b  " "say \"hi\"  " "'  ",
       R"(4,7,"a,b","say ""hi""",')",
       R"('4','7','a,b','say "hi"','''')"},
      {"values cut at their width, then stripped",
       {"5", "7", "ABCDEFG", "12345678  ,", "it's"},
       R"("5","7","ABCDE","12345678","it'")",
       "5  " "7 " "ABCDE" "12345678  " "it'",
       R"(5,7,ABCDE,12345678,it')",
       R"('5','7','ABCDE','12345678','it''')"},
      {"no key, an empty value, a lone double quote, a backslash and a dot",
       {"6", kNoKey, "", "\"", "\\."},
       R"("6","","",""","\.")",
       "6  " "  " "     " "\"         " "\\. ",
       R"(6,,"","""","\.")",
       R"('6',NULL,'','"','\.')"},
      {"code page 437 bytes: as they are in COMMA and FIXEDLENGTH, UTF-8 in CSV and SQL",
       {"7", "7", "caf\x82", "a\\b", "\xC9\xCD\xBB"},
       "\"7\",\"7\",\"caf\x82\",\"a\\b\",\"\xC9\xCD\xBB\"",
       "7  " "7 " "caf\x82 " "a\\b       " "\xC9\xCD\xBB",
       "7,7,caf\xC3\xA9,a\\b,\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97",
       "'7','7','caf\xC3\xA9','a\\b','\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97'"},
      {"a cut counts characters, each written as its UTF-8 sequence in CSV and SQL",
       {"8", "7", "\x82\x82\x82\x82\x82\x82", "x", "\xCD\xCD\xCD\xCD"},
       "\"8\",\"7\",\"\x82\x82\x82\x82\x82\",\"x\",\"\xCD\xCD\xCD\"",
       "8  " "7 " "\x82\x82\x82\x82\x82" "x         " "\xCD\xCD\xCD",
       "8,7,\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9,x,\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90",
       "'8','7','\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9','x','\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90'"},
  };
  // clang-format on
  const std::string table =
      "BEGIN;\n"
      "CREATE TABLE \"T_SQL\" (\n"
      "  \"K\" VARCHAR(3),\n"
      "  \"R\" VARCHAR(2),\n"
      "  \"A\" VARCHAR(5),\n"
      "  \"B\" VARCHAR(10),\n"
      "  \"C\" VARCHAR(3),\n"
      "  PRIMARY KEY (\"K\"),\n"
      "  FOREIGN KEY (\"R\") REFERENCES \"REF\" (\"ID\")\n"
      ");\n";
  ASSERT_EQ(load(every_type_definition()), -1);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.about);
    const std::vector<Record> twice = {c.values, c.values};
    EXPECT_EQ(write("T_COMMA", twice), title_block() + c.comma + "\n" + c.comma + "\n");
    EXPECT_EQ(lines, 7u);  // 4 of the title, the empty line and the two records
    EXPECT_EQ(write("T_FIXED", twice), title_block() + c.fixed + "\n" + c.fixed + "\n");
    EXPECT_EQ(lines, 7u);
    EXPECT_EQ(write("T_CSV", twice), "K,R,A,B,C\r\n" + c.csv + "\r\n" + c.csv + "\r\n");
    EXPECT_EQ(lines, 3u);
    std::string insert = "INSERT INTO \"T_SQL\" VALUES (" + c.sql + ");\n";
    EXPECT_EQ(write("T_SQL", twice), table + insert + insert + "COMMIT;\n");
    EXPECT_EQ(lines, 13u);  // 10 of the table, the two records and COMMIT
  }
}

// The bounds of the field text, which no field definition reaches: a width of 0 gives an
// empty field, a width above 512 gives 512 characters; one field writes no comma, a record
// of no field an empty line. Field by field and whole records give the same.
TEST_F(OutputTypesTest, TheFieldTextAtItsBoundsAlongBothPaths) {
  struct Case {
    int32_t type;
    Fields fields;
    std::string line;
  };
  const Case cases[] = {
      {kComma, {{8, "ONLY"}}, "\"ONLY\""},
      {kFixed, {{8, "ONLY"}}, "ONLY    "},
      {kComma, {}, ""},
      {kFixed, {}, ""},
      {kComma, {{0, "gone"}, {2, "ok"}}, "\"\",\"ok\""},
      {kFixed, {{0, "gone"}, {600, "x"}}, "x" + std::string(511, ' ')},
      {kFixed, {{512, std::string(600, 'y')}}, std::string(512, 'y')},
      {kComma, {{600, std::string(600, 'y')}}, "\"" + std::string(512, 'y') + "\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    for (bool whole : {false, true}) {
      SCOPED_TRACE(whole ? "whole records" : "field by field");
      FILE_DEF& file = open(c.type);
      for (int i = 0; i < 2; ++i) {
        if (whole) {
          record_whole(c.type, file, c.fields);
        } else {
          record(c.type, file, c.fields);
        }
      }
      close(c.type, file);
      EXPECT_EQ(content(), title_block() + c.line + "\n" + c.line + "\n");
      EXPECT_EQ(file.line_count, 7u);  // 4 of the title, the empty line and the two records
    }
  }
}

// The text of an SF-KEY without key may be a view of no bytes at all.
TEST_F(OutputTypesTest, AnEmptyTextOfNoBytesIsFilledToTheWidth) {
  for (int32_t type : {kComma, kFixed}) {
    SCOPED_TRACE(type);
    FILE_DEF& file = open(type);
    write_output(s, type, &file, 0, kBeginRecord, "");
    write_output(s, type, &file, 3, kField, std::string_view());
    write_output(s, type, &file, 0, kEndRecord, "");
    const OutputField whole[] = {{3, std::string_view()}};
    write_output_record(s, type, &file, whole);
    close(type, file);
    std::string line = type == kComma ? "\"\"" : "   ";
    EXPECT_EQ(content(), title_block() + line + "\n" + line + "\n");
  }
}

// The first-field flag is one for all files: a record is always written whole first.
TEST_F(OutputTypesTest, RecordsOfSeveralFilesInTurn) {
  FILE_DEF& a = open(kComma, "A.DAT");
  FILE_DEF& b = open(kFixed, "B.DAT");
  FILE_DEF& c = open(kComma, "C.DAT");
  for (int i = 1; i <= 2; ++i) {
    std::string n = std::to_string(i);
    record(kComma, a, {{3, "A" + n}, {2, "a"}});
    record(kFixed, b, {{3, "B" + n}, {2, "b"}});
    record(kComma, c, {{3, "C" + n}});
  }
  close(kComma, a);
  close(kFixed, b);
  close(kComma, c);
  EXPECT_EQ(content("C:\\WORK\\A.DAT"), title_block() + "\"A1\",\"a\"\n\"A2\",\"a\"\n");
  EXPECT_EQ(content("C:\\WORK\\B.DAT"), title_block() + "B1 b \nB2 b \n");
  EXPECT_EQ(content("C:\\WORK\\C.DAT"), title_block() + "\"C1\"\n\"C2\"\n");
  EXPECT_EQ(s.generate.records_created, 6u);
}

TEST_F(OutputTypesTest, WriteOutputChecksInOrder) {
  enum Output { kNone, kClosed, kOpen };
  struct Case {
    Output output;
    int32_t type;
    int request;
    std::string message;
  };
  const Case cases[] = {
      {kNone, 7, 9, "Output handle NULL (7)"},
      {kClosed, 0, kField, "Output handle NULL (0)"},
      {kOpen, 5, 0, "Unknown Output action (0)"},
      {kOpen, 0, 6, "Unknown Output action (6)"},
      {kOpen, 4, kField, "Output type out of bounds (4)"},
      {kOpen, -1, kEndRecord, "Output type out of bounds (-1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    s.errors.rows.fill("");
    FILE_DEF& file = open(kComma);
    if (c.output == kClosed) close(kComma, file);
    FILE_DEF* output = c.output == kNone ? nullptr : &file;
    EXPECT_EQ(ends([&] { write_output(s, c.type, output, 4, c.request, "TEXT"); }), 3);
    EXPECT_EQ(rows(), Rows{c.message});
    // The run's end closed the file: nothing was written, and no record counted.
    EXPECT_EQ(content(), title_block());
    EXPECT_EQ(s.generate.records_created, 0u);
  }
}

// Every 17th record the count is shown, "%c %10s\r" grouped with commas. The console's clock
// stands still here, so each count replaces the one before it, and the last is written when
// the console is next written to.
TEST_F(OutputTypesTest, EverySeventeenthRecordShowsTheCount) {
  struct Case {
    uint32_t before;  // records created before the file's records
    int records;
    std::string console;
  };
  auto line = [](std::string count) { return "\xB2 " + count + "\r"; };  // "%c %10s\r"
  const Case cases[] = {
      {0, 16, ""},
      {0, 17, line("        17")},
      {0, 34, line("        34")},  // the 17 was replaced before it was shown
      {1000, 3, line("     1,003")},
      {1000000009, 1, line("1,000,000,010")},  // wider than 10: not cut
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.console);
    TestHost fresh;
    Synthor t(fresh);
    start_up(t);
    t.status.progress_char = '\xB2';
    t.generate.records_created = c.before;
    FILE_DEF& file = open_output_file(t, "OUT.DAT");
    write_output(t, kFixed, &file, 0, kBeginFile, "");
    settle_progress(t);
    size_t from = fresh.captured_error().size();
    for (int i = 0; i < c.records; ++i) {
      write_output(t, kFixed, &file, 0, kBeginRecord, "");
      write_output(t, kFixed, &file, 1, kField, "x");
      write_output(t, kFixed, &file, 0, kEndRecord, "");
    }
    settle_progress(t);
    EXPECT_EQ(fresh.captured_error().substr(from), c.console);
    EXPECT_EQ(t.generate.records_created, c.before + static_cast<uint32_t>(c.records));
  }
}

TEST_F(OutputTypesTest, FindsTypesByExactName) {
  EXPECT_EQ(find_output_type(s, "COMMA"), 0);
  EXPECT_EQ(find_output_type(s, "FIXEDLENGTH"), 1);
  EXPECT_EQ(find_output_type(s, "CSV"), 2);
  EXPECT_EQ(find_output_type(s, "SQL"), 3);
  EXPECT_STREQ(output_type_text(s, 0), "Comma Delimited");
  EXPECT_STREQ(output_type_text(s, 1), "Fixed Length");
  EXPECT_STREQ(output_type_text(s, 2), "CSV (RFC 4180)");
  EXPECT_STREQ(output_type_text(s, 3), "SQL Insert Statements");
  EXPECT_EQ(ends([&] { find_output_type(s, "TAB"); }), 1);
  EXPECT_EQ(rows(), Rows{"Unknown OUTPUT TYPE: TAB"});
  s.errors.rows.fill("");
  EXPECT_EQ(ends([&] { output_type_text(s, 4); }), 3);
  EXPECT_EQ(rows(), Rows{"Output type out of bounds (4)"});
}

// Writers that break the protocol at one point each.
std::string_view silent_writer(Synthor&, FILE_DEF*, FieldText, int request) {
  return request == 0 ? "SILENT" : "";
}
std::string_view deaf_writer(Synthor&, FILE_DEF*, FieldText, int request) {
  if (request == 0) return "DEAF";
  return request == 3 ? "" : request > 5 ? "e1" : "e3";
}
std::string_view misnamed_writer(Synthor&, FILE_DEF*, FieldText, int request) {
  if (request == 0) return "OTHER";
  return request > 5 ? "e1" : "e3";
}

TEST_F(OutputTypesTest, SelfCheckNamesTheWriterThatBreaksTheProtocol) {
  const OutputType comma = output_types()[0];
  struct Case {
    std::vector<OutputType> table;
    int level;  // -1: passes
    std::string message;
  };
  const Case cases[] = {
      {{output_types().begin(), output_types().end()}, -1, ""},
      {{comma, {"SILENT", "Silent", silent_writer, nullptr, nullptr}},
       3,
       "OUTPUT TYPE function does not return error: (1) SILENT"},
      {{comma, {"DEAF", "Deaf", deaf_writer, nullptr, nullptr}},
       3,
       "OUTPUT TYPE function cannot interpret request 3 (DEAF)"},
      {{comma, {"MISNAMED", "Misnamed", misnamed_writer, nullptr, nullptr}},
       3,
       "Inconsistency in OUTPUT TYPE registration: (1) MISNAMED"},
      // An entry without writer ends the table.
      {{comma,
        {nullptr, nullptr, nullptr, nullptr, nullptr},
        {"SILENT", "Silent", silent_writer, nullptr, nullptr}},
       -1,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    s.errors.rows.fill("");
    EXPECT_EQ(ends([&] { check_output_types(s, c.table); }), c.level);
    EXPECT_EQ(rows(), c.level < 0 ? Rows{} : Rows{c.message});
  }
  EXPECT_EQ(host.events(), std::vector<std::string>{});  // no file touched
}

}  // namespace
}  // namespace synthor
