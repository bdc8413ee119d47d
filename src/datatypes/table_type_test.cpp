#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file_state.h"
#include "core/run_state.h"
#include "datatypes/datatype_state.h"
#include "datatypes/registry.h"
#include "fixture.h"
#include "language/macros.h"
#include "lists/list_state.h"

namespace synthor::testing {
namespace {

constexpr const char* kColours =
    "SYNTHOR VERSION 1.01\n"
    "@TABLE NAME, COLOURS\n"
    "@VALUE\n"
    "RED\n"
    "\"Light Blue\"\n"
    "GREEN\n";
constexpr const char* kColoursName = "C:\\WORK\\COLOURS.TBL";

class TableTypeTest : public SynthorTest {
 protected:
  void SetUp() override { start(); }

  // Loads a definition file with the commands after its version line, as a run does.
  void load(const std::string& table, const std::string& commands) {
    host.write_file("COLOURS.TBL", table);
    host.write_file("DEF.DEF", "SYNTHOR VERSION 1.01\n" + commands);
    load_parameters(s, "DEF.DEF");
  }
  void load(const std::string& table = kColours) { load(table, "@TABLE FILE, COLOURS.TBL\n"); }

  std::string ask(const std::string& params, int request = kValue, int length = 20) {
    return std::string(field_data_request(s, kTableType - 1, params, request, length));
  }
  std::vector<std::string> values(const std::string& params, int count, int length = 20) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(ask(params, kValue, length));
    return out;
  }
  FILE_DEF& table_file() { return *s.lists.tables.at(0)->file; }
};

using Values = std::vector<std::string>;

struct Sequence {
  const char* params;
  int length;
  Values expected;
};

// The test's name shows the parameters (instead of the bytes of the row, padding and all).
void PrintTo(const Sequence& row, std::ostream* out) { *out << '"' << row.params << '"'; }

class TableSequence : public TableTypeTest, public ::testing::WithParamInterface<Sequence> {};

TEST_P(TableSequence, ValuesComeInFileOrderEachTheCountOfTimesAndStartAgain) {
  const Sequence& row = GetParam();
  load();
  EXPECT_EQ(row.expected, values(row.params, static_cast<int>(row.expected.size()), row.length));
}

INSTANTIATE_TEST_SUITE_P(
    Tables, TableSequence,
    ::testing::Values(Sequence{";COLOURS", 20, {"RED", "Light Blue", "GREEN", "RED", "Light Blue"}},
                      Sequence{";COLOURS;2",
                               20,
                               {"RED", "RED", "Light Blue", "Light Blue", "GREEN", "GREEN", "RED"}},
                      Sequence{"3;COLOURS", 20, {"RED", "Lig", "GRE", "RED"}},
                      Sequence{";COLOURS", 4, {"RED", "Ligh", "GREE", "RED"}}));

TEST_F(TableTypeTest, ElementsOfOneTableShareItsPosition) {
  load();
  EXPECT_EQ("RED", ask(";COLOURS"));
  EXPECT_EQ("Lig", ask("3;COLOURS"));
  EXPECT_EQ("GREEN", ask(";COLOURS"));
  EXPECT_EQ("RED", ask("3;COLOURS"));
}

// A check only positions the table; a size request gives a value out like a value request.
TEST_F(TableTypeTest, ChecksGiveNoValueOutAndSizeRequestsDo) {
  load();
  EXPECT_EQ("e0", ask(";COLOURS", kCheck));
  EXPECT_EQ("e0", ask(";COLOURS", kCheck));
  EXPECT_EQ("RED", ask(";COLOURS"));
  EXPECT_EQ("3", ask("3;COLOURS", kSize));
  EXPECT_EQ("-1", ask(";COLOURS", kSize));
  EXPECT_EQ("RED", ask(";COLOURS"));
}

// A field loads (check), the schema asks its size (a use), then records take values: the first
// record gets the second value.
TEST_F(TableTypeTest, AFieldStartsAtTheSecondValue) {
  load();
  FieldSpec spec{"\"C-\"+TABLE;3;COLOURS", {}};
  field_data_syntax(s, spec);
  ASSERT_EQ(2u, spec.elements.size());
  EXPECT_EQ(kTableType, spec.elements[1].kind);
  EXPECT_EQ(5, specification_size(s, spec, 10));
  Values got;
  std::string value;
  for (int i = 0; i < 3; ++i) {
    specification_value(s, spec, 10, value);
    got.push_back(value);
  }
  EXPECT_EQ((Values{"C-Lig", "C-GRE", "C-RED"}), got);
  EXPECT_EQ(3, s.datatypes.use_counts[kTableType - 1]);
}

TEST_F(TableTypeTest, SkippedLinesAreNeverGivenOutAndValuesAreReadAsWritten) {
  load(
      "SYNTHOR VERSION 1.01\n"
      "@COMMENT\n"
      "@VALUE\n"
      "@ENDCOMMENT\n"
      "@TABLE NAME,\n"
      "  COLOURS\n"
      "@VALUE\n"
      "\n"
      "light blue\n"
      "@* a comment line\n"
      "\"Dark  Red\" @* cut off\n"
      "@COMMENT\n"
      "NOT A VALUE\n"
      "@ENDCOMMENT\n"
      "@VALUE\n"
      "<SHADE>\n"
      "\n",
      "@MACRO, SHADE, \"Pale Green\"\n@TABLE FILE, COLOURS.TBL\n");
  EXPECT_EQ(4u, s.lists.tables.at(0)->value_count);
  EXPECT_EQ((Values{"LIGHTBLUE", "Dark  Red", "@VALUE", "Pale Green", "LIGHTBLUE"}),
            values(";COLOURS", 5));
  // Macros are replaced when a value is read.
  set_macro(s, "SHADE", "\"Olive\"");
  EXPECT_EQ((Values{"Dark  Red", "@VALUE", "Olive"}), values(";COLOURS", 3));
}

TEST_F(TableTypeTest, LinesReadAgainAreCountedAndTheFileStaysOpen) {
  load();
  EXPECT_EQ(6u, table_file().line_count);
  EXPECT_EQ(FileStatus::kEndOfFile, table_file().status);
  // The first use reads the version line, the header and the first value again.
  ask(";COLOURS");
  EXPECT_EQ(10u, table_file().line_count);
  values(";COLOURS", 3);
  EXPECT_EQ(13u, table_file().line_count);
  EXPECT_EQ(FileStatus::kOpen, table_file().status);
}

// Values are read line by line; only the wrap to the first value moves the file.
TEST_F(TableTypeTest, OnlyTheWrapSeeks) {
  load();
  ask(";COLOURS");
  host.fail_seek(kColoursName);
  EXPECT_EQ((Values{"Light Blue", "GREEN"}), values(";COLOURS", 2));
  EXPECT_EQ(2, ends([&] { ask(";COLOURS"); }));
  // The first value line follows 21 + 21 + 7 bytes of version line and header.
  EXPECT_EQ((std::vector<std::string>{"File seek failed: C:\\WORK\\COLOURS.TBL", "Seek: 49"}),
            rows());
}

TEST_F(TableTypeTest, AFileEmptiedAfterLoadingEndsTheRunInsteadOfLooping) {
  load();
  host.write_file("COLOURS.TBL", "SYNTHOR VERSION 1.01\n@TABLE NAME, COLOURS\n@VALUE\n");
  EXPECT_EQ(2, ends([&] { ask(";COLOURS"); }));
  EXPECT_EQ((std::vector<std::string>{"No value found in TABLE file: C:\\WORK\\COLOURS.TBL"}),
            rows());
}

TEST_F(TableTypeTest, InTestModeBadParametersAnswerE2WithTheirMessage) {
  load();
  s.run.active_mode = kModeTest;
  struct Row {
    const char* params;
    std::vector<std::string> messages;
  };
  const Row table[] = {
      {";COLOURS;0", {"Cannot have a TABLE Sequence that is less that 1"}},
      {";COLOURS;-3", {"Cannot have a TABLE Sequence that is less that 1"}},
      {";NOSUCH", {"Cannot find TABLE name: NOSUCH"}},
      {";colours", {"Cannot find TABLE name: colours"}},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.params);
    s.errors.rows.fill("");
    EXPECT_EQ("e2", ask(row.params));
    EXPECT_EQ(row.messages, rows());
  }
  EXPECT_EQ("e2", ask(""));
  // None of them moved the table.
  EXPECT_EQ("RED", ask(";COLOURS"));
}

TEST_F(TableTypeTest, OutsideTestModeBadParametersEndTheRunWithTheFileContext) {
  // The definition file is the current input again once a line of it has been read.
  load(kColours, "@TABLE FILE, COLOURS.TBL\n@MACRO, A, 1\n@MACRO, B, 2\n");
  const std::pair<const char*, const char*> table[] = {
      {";COLOURS;0", "Cannot have a TABLE Sequence that is less that 1"},
      {";NOSUCH", "Cannot find TABLE name: NOSUCH"},
  };
  for (const auto& [params, message] : table) {
    SCOPED_TRACE(params);
    s.errors.rows.fill("");
    EXPECT_EQ(1, ends([&] { ask(params); }));
    EXPECT_EQ((std::vector<std::string>{"File Name  : C:\\WORK\\DEF.DEF", "Line Number: 4", " ",
                                        message}),
              rows());
  }
}

}  // namespace
}  // namespace synthor::testing
