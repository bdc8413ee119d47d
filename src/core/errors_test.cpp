// The error message buffer, the standard report pieces and the summary that ends a run.
#include "core/errors.h"
#include "core/progress.h"
#include "core/file_use_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/run_state.h"
#include "core/tracked_files.h"
#include "fixture.h"

namespace synthor {
namespace {

using Rows = std::vector<std::string>;

const char kBanner[] = " * * * * * * * * *   I N T E R N A L    E R R O R  * * * * * * * * *";

std::string blanks(int count) { return std::string(static_cast<size_t>(count), ' '); }

// The style-7 title block of a summary, with the blanks either side of the text.
std::string error_title(const std::string& text, int left, int right) {
  std::string full(79, '\xDB');
  return "\n" + full + "\n\xDB" + blanks(left) + text + blanks(right) + "\xDB\n" + full + "\n";
}

// The box of the stored rows.
std::string error_box(const Rows& rows) {
  std::string rule(77, '\xC4');
  std::string box = "\xDA" + rule + "\xBF\n";
  for (const std::string& row : rows) {
    box += "\xB3 " + row + blanks(75 - static_cast<int>(row.size())) + " \xB3\n";
  }
  return box + "\xC0" + rule + "\xD9\n";
}

const char kLoadTitle[] = "Error Occurred (level 1) Load Definitions";

class ErrorsTest : public testing::SynthorTest {
 protected:
  // A definition file being read, for the file context.
  void reading_input() {
    input.name = "C:\\WORK\\ORDERS.DEF";
    input.command_start_line = 1234;
    s.files.current_input = &input;
  }
  FILE_DEF input;
};

// Non-printable bytes become blanks; a long text keeps 74 characters and gets 0xAF as 75th.
TEST_F(ErrorsTest, AddErrorMessageStoresOnePrintableRowOfAtMost75) {
  const std::string digits =
      "0123456789012345678901234567890123456789012345678901234567890123456789"
      "012345678901234567890123456789";
  struct Case {
    std::string text;
    std::string row;
  };
  const Case kCases[] = {
      {"Cannot open file", "Cannot open file"},
      {"a\tb", "a b"},
      {"box \xB3 line\r\n", "box   line  "},
      {"del\x7F", "del "},
      {"", " "},
      {std::string(75, 'x'), std::string(75, 'x')},
      {std::string(76, 'x'), std::string(74, 'x') + "\xAF"},
      {digits, digits.substr(0, 74) + "\xAF"},
      {std::string(74, 'x') + "\tyz", std::string(74, 'x') + "\xAF"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    size_t used = rows().size();
    add_error_message(s, c.text);
    ASSERT_EQ(rows().size(), used + 1);
    EXPECT_EQ(rows().back(), c.row);
  }
}

// After 20 rows, each further message is lost and the 20th row counts them.
TEST_F(ErrorsTest, OverflowNoticeReplacesTheTwentiethRow) {
  Rows expected;
  for (int i = 1; i <= 20; ++i) {
    add_error(s, "Message %d", i);
    expected.push_back("Message " + std::to_string(i));
  }
  EXPECT_EQ(rows(), expected);
  add_error_message(s, "Message 21");
  EXPECT_EQ(rows().back(), "Error Buffer Overflow : (Max 20) : (Reached 21)");
  for (int i = 22; i <= 25; ++i) add_error(s, "Message %d", i);
  expected.back() = "Error Buffer Overflow : (Max 20) : (Reached 25)";
  EXPECT_EQ(rows(), expected);
  EXPECT_EQ(s.errors.overflow, 5u);
}

TEST_F(ErrorsTest, FileContextNamesTheFileAndTheCommandLine) {
  show_file_context(s);
  EXPECT_TRUE(rows().empty()) << "no input file yet";
  reading_input();
  input.command_start_line = 1234567;
  show_file_context(s);
  EXPECT_EQ(rows(), (Rows{"File Name  : C:\\WORK\\ORDERS.DEF", "Line Number: 1,234,567", " "}));
}

struct SyntaxCase {
  std::string message;
  std::string input;
  int column;
  Rows tail;  // the rows after the file context
};

void PrintTo(const SyntaxCase& c, std::ostream* os) {
  *os << "\"" << c.input << "\" column " << c.column;
}

class SyntaxErrorTest : public ErrorsTest, public ::testing::WithParamInterface<SyntaxCase> {};

const char kProcessSyntax[] = "@PROCESS, RUN | SYNTAX | TEST";
const char kProcessInput[] = "Input : @PROCESS,FAST";

// The caret row has column + 8 dashes, so the caret stands under the column; cut to 75 like
// every row, a caret past the visible part does not show.
TEST_P(SyntaxErrorTest, StoresTheReportWithFileContextAndEndsTheRun) {
  const SyntaxCase& c = GetParam();
  reading_input();
  s.errors.syntax_message = c.message;
  EXPECT_EQ(ends([&] { syntax_error(s, c.input, c.column); }), 1);
  Rows expected = {" ", "Syntax error in definition file", "File Name  : C:\\WORK\\ORDERS.DEF",
                   "Line Number: 1,234", " "};
  expected.insert(expected.end(), c.tail.begin(), c.tail.end());
  EXPECT_EQ(rows(), expected);
}

// The report of "@PROCESS,FAST" with the caret row, if any, after the input.
SyntaxCase process_at(int column, const std::string& caret) {
  Rows tail = {"Syntax: @PROCESS, RUN | SYNTAX | TEST", kProcessInput};
  if (!caret.empty()) tail.push_back(caret);
  return {kProcessSyntax, "@PROCESS,FAST", column, tail};
}

INSTANTIATE_TEST_SUITE_P(Reports, SyntaxErrorTest,
                         ::testing::Values(process_at(0, ""), process_at(5, "-------------^"),
                                           process_at(66, std::string(74, '-') + "^"),
                                           process_at(67, std::string(74, '-') + "\xAF"),
                                           process_at(1000, std::string(74, '-') + "\xAF"),
                                           SyntaxCase{
                                               "@ERRORFILE, [drive] [path] filename",
                                               "",
                                               0,
                                               {"Syntax", "@ERRORFILE, [drive] [path] filename"}},
                                           SyntaxCase{"", "@PROCESS,FAST", 5, {}}));

TEST_F(ErrorsTest, SyntaxErrorInTestModeReturnsWithoutFileContext) {
  reading_input();
  s.run.active_mode = kModeTest;
  s.errors.syntax_message = kProcessSyntax;
  EXPECT_EQ(ends([&] { syntax_error(s, "@PROCESS,FAST", 5); }), -1);
  EXPECT_EQ(rows(),
            (Rows{" ", "Syntax error in definition file", "Syntax: @PROCESS, RUN | SYNTAX | TEST",
                  kProcessInput, "-------------^"}));
  EXPECT_EQ(host.captured_error(), "");
}

TEST_F(ErrorsTest, DatabaseContextStoresWhatIsGivenAndTheErrorEndsTheRun) {
  struct Case {
    std::string database, field;
    bool go_on;
    Rows rows;
    int exit_code;
  };
  const Case kCases[] = {
      {"ORDERS", "CUSTNO", true, {"Database: ORDERS", "   Field: CUSTNO"}, -1},
      {"", "CUSTNO", true, {"   Field: CUSTNO"}, -1},
      {"ORDERS", "", false, {"Database: ORDERS"}, 1},
      {"", "", false, {}, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.database + "/" + c.field);
    s.errors.rows.fill("");
    EXPECT_EQ(ends([&] {
                if (c.go_on) {
                  show_db_context(s, c.database, c.field);
                } else {
                  db_context_error(s, c.database, c.field);
                }
              }),
              c.exit_code);
    EXPECT_EQ(rows(), c.rows);
  }
}

TEST_F(ErrorsTest, InternalErrorStoresTheBannerAndReturns) {
  EXPECT_EQ(ends([&] { internal_error(s, "get_args"); }), -1);
  EXPECT_EQ(rows(), (Rows{kBanner, "Occurred in function: get_args()"}));
}

TEST_F(ErrorsTest, RecursionErrorEndsTheRunWithLevelTwo) {
  EXPECT_EQ(ends([&] { recursion_error(s, "expand_macros"); }), 2);
  EXPECT_EQ(rows(), (Rows{"Reached MAXIMUM function recursion count of 50",
                          "Function Name: expand_macros()"}));
}

struct LevelCase {
  int level;
  std::string title;
  int left, right;
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << "level " << c.level; }

class ErrorLevelTest : public ErrorsTest, public ::testing::WithParamInterface<LevelCase> {};

// With no file opened there is no File Use Report: the summary is the title, the box and the
// bell, and the exit code is the level.
TEST_P(ErrorLevelTest, SummaryShowsTheLevelAndExitsWithIt) {
  const LevelCase& c = GetParam();
  add_error_message(s, "First message");
  add_error_message(s, "");
  add_error_message(s, "Last message");
  EXPECT_EQ(ends([&] { end_run(s, c.level); }), c.level);
  EXPECT_EQ(host.captured_error(), error_title(c.title, c.left, c.right) +
                                       error_box({"First message", " ", "Last message"}) + "\a");
  EXPECT_EQ(host.captured_output(), "");
}

INSTANTIATE_TEST_SUITE_P(Levels, ErrorLevelTest,
                         ::testing::Values(LevelCase{1, kLoadTitle, 18, 18},
                                           LevelCase{2, "Error Occurred (level 2) Runtime", 22, 23},
                                           LevelCase{3, "Error Occurred (level 3) Internal", 22,
                                                     22}));

// Fixture with one output file open, so the first summary has a File Use Report.
class ErrorSummaryTest : public ErrorsTest {
 protected:
  void SetUp() override {
    start();
    file = &open_tracked_file(s, "OUT.DAT", "C:\\WORK\\OUT.DAT", "w");
    before = host.captured_error().size();
  }
  std::string summary() const { return host.captured_error().substr(before); }
  FILE_DEF* file = nullptr;
  size_t before = 0;
};

TEST_F(ErrorSummaryTest, LevelZeroClosesTheFilesAndWritesNothing) {
  EXPECT_EQ(ends([&] { end_run(s, 0); }), 0);
  EXPECT_EQ(summary(), "");
  EXPECT_EQ(file->status, FileStatus::kClosed);
  EXPECT_EQ(host.events().back(), "close " + file->name);
}

// The first summary begins with the File Use Report, as it stands before the files close; a
// second one skips it.
TEST_F(ErrorSummaryTest, FileUseReportComesFirstAndOnlyOnce) {
  file_use_report(s, host.standard_output());
  std::string report = host.captured_output();
  ASSERT_NE(report, "");
  add_error_message(s, "Cannot write");
  EXPECT_EQ(ends([&] { end_run(s, 1); }), 1);
  EXPECT_EQ(summary(),
            report + error_title(kLoadTitle, 18, 18) + error_box({"Cannot write"}) + "\a");
  EXPECT_EQ(file->status, FileStatus::kClosed);
  EXPECT_EQ(host.events().back(), "close " + file->name);

  before = host.captured_error().size();
  EXPECT_EQ(ends([&] { end_run(s, 2); }), 2);
  EXPECT_EQ(summary(), error_title("Error Occurred (level 2) Runtime", 22, 23) +
                           error_box({"Cannot write"}) + "\a");
}

TEST_F(ErrorsTest, SummaryBoxShowsTheOverflowNoticeAsTwentiethRow) {
  Rows shown;
  for (int i = 1; i <= 25; ++i) {
    add_error(s, "Message %d", i);
    if (i < 20) shown.push_back("Message " + std::to_string(i));
  }
  shown.push_back("Error Buffer Overflow : (Max 20) : (Reached 25)");
  EXPECT_EQ(ends([&] { end_run(s, 1); }), 1);
  EXPECT_EQ(host.captured_error(), error_title(kLoadTitle, 18, 18) + error_box(shown) + "\a");
}

// With an error file the report goes there, ending with a form feed; the console gets only
// the level line, the file's name and the bell.
TEST_F(ErrorSummaryTest, ErrorFileTakesTheReport) {
  s.files.message_channel = &open_tracked_file(s, "ERRORS.TXT", "C:\\WORK\\ERRORS.TXT", "w");
  settle_progress(s);  // the file's progress line comes before the summary
  std::string name = s.files.message_channel->name;
  before = host.captured_error().size();
  add_error_message(s, "Cannot write");
  EXPECT_EQ(ends([&] { end_run(s, 1); }), 1);
  EXPECT_EQ(summary(),
            " \nError Occurred (level 1)  Load Definitions\n\nError file is: " + name + "\n\a");
  std::string content = host.file_content(name).value_or("");
  std::string tail = error_title(kLoadTitle, 18, 18) + error_box({"Cannot write"}) + "\f";
  ASSERT_GT(content.size(), tail.size());
  EXPECT_EQ(content.substr(content.size() - tail.size()), tail);
  EXPECT_NE(content.find("File Use Report"), std::string::npos);
}

}  // namespace
}  // namespace synthor
