// Status message settings, the console echo and the progress spinner.
#include "core/status.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/run_state.h"
#include "core/tracked_files.h"
#include "fixture.h"

namespace synthor {
namespace {

using StatusTest = testing::SynthorTest;

// The console bytes expected for one echo: a blank and a carriage return wipe the spinner
// character, then the text is padded with blanks to 78 columns. "Hello" gets 73 blanks. The text
// may hold at most 78 characters, because the unsigned subtraction would wrap below zero.
std::string echo_line(const std::string& text) {
  return " \r" + text + std::string(78 - text.size(), ' ') + "\n";
}

// The levels of a type as "NAME = value, NAME = value".
std::vector<std::pair<std::string, int32_t>> level_list(const std::string& text) {
  std::vector<std::pair<std::string, int32_t>> levels;
  size_t at = 0;
  while (at < text.size()) {
    // The last level has no ", " after it; the minimum turns npos into the text size, so that
    // level is taken whole.
    size_t comma = std::min(text.find(", ", at), text.size());
    std::string level = text.substr(at, comma - at);
    size_t equals = level.find(" = ");
    // The separator " = " is three characters long, so "ALL = -1" yields the name "ALL" and the
    // number -1.
    levels.emplace_back(level.substr(0, equals), std::stoi(level.substr(equals + 3)));
    // After the last level this steps past the end of the text, which ends the loop.
    at = comma + 2;
  }
  return levels;
}

// The types, the word each controls and their levels, in the order they are built and
// searched.
TEST_F(StatusTest, BuildsTheTypesAndLevelsInSearchOrder) {
  struct Type {
    std::string name;
    int word;
    std::string levels;
  };
  // The position in this table is not the word: SHOWSETTING is searched second but controls word
  // 4. ALL is -1, all bits set, so it shares a bit with every level except NONE, which is 0.
  const Type kTable[] = {
      {"SHOWALL", 0, "NONE = 0, ALL = -1"},
      {"SHOWSETTING", 4, "NONE = 0, ALL = -1, DATAPATH = 1, DATETIME = 2"},
      {"VALUELIST", 1,
       "NONE = 0, ALL = -1, TABLENAME = 1, TABLEMEMORY = 2, CHOICENAME = 16, CHOICEVALUE = 32, "
       "CHOICEMEMORY = 64, COUNTNAME = 128, COUNTMEMORY = 256"},
      {"LOADDATABASE", 2,
       "NONE = 0, ALL = -1, DATABASELOAD = 1, DATABASELAYOUT = 2, DATABASEORDER = 4, "
       "FIELDLOAD = 8, DATABASEDETAIL = 16"},
      {"FILENAME", 3,
       "NONE = 0, ALL = -1, FILEFIND = 1, OPEN = 2, CLOSE = 4, FILELINE = 16, COMMANDLINE = 32, "
       "RESULTLINE = 64"},
  };
  build_status_types(s);
  // This must stop the test on a mismatch, since the loop below indexes the built types by the
  // table's positions.
  ASSERT_EQ(s.status.types.size(), std::size(kTable));
  for (size_t i = 0; i < std::size(kTable); ++i) {
    const STATUS_DEF& type = s.status.types[i];
    SCOPED_TRACE(kTable[i].name);
    EXPECT_EQ(type.name, kTable[i].name);
    EXPECT_EQ(type.word, kTable[i].word);
    std::vector<std::pair<std::string, int32_t>> levels;
    // Names and numbers are paired up in the order built, so the comparison also fails when the
    // levels are right but out of order.
    for (const VAL_DEF& level : type.levels) levels.emplace_back(level.text, level.number);
    EXPECT_EQ(levels, level_list(kTable[i].levels));
  }
}

// A setting includes a level when they share a bit; SHOWALL is ALL only with bit 0 set.
TEST_F(StatusTest, IncludesTestsSharedBitsAndShowAllTestsBitZero) {
  struct Case {
    int32_t filename, showall;
    int32_t level;
    bool includes, showall_all, wanted;
  };
  // FILENAME 6 is OPEN (2) plus CLOSE (4), so FILELINE (16) shares no bit with it, while the
  // combined level 18 shares bit 2 and is included. SHOWALL -2 has every bit except bit 0 and so
  // does not count as ALL. A trace is wanted when either of the two tests holds.
  const Case kCases[] = {
      {6, 0, kFileOpen, true, false, true},    {6, 0, kFileClose, true, false, true},
      {6, 0, kFileLine, false, false, false},  {6, 0, kFileOpen | kFileLine, true, false, true},
      {-1, 0, kResultLine, true, false, true}, {0, -1, kFileLine, false, true, true},
      {0, 1, kFileLine, false, true, true},    {0, -2, kFileLine, false, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message()
                 << "FILENAME " << c.filename << " SHOWALL " << c.showall << " level " << c.level);
    // The same state serves all cases, so both settings are written anew in each.
    s.status.settings[kFileName] = c.filename;
    s.status.settings[kShowAll] = c.showall;
    EXPECT_EQ(status_includes(s, kFileName, c.level), c.includes);
    EXPECT_EQ(showall_is_all(s), c.showall_all);
    EXPECT_EQ(trace_wanted(s, kFileName, c.level), c.wanted);
  }
}

// Unforced steps show every 11th count; the character is the one at count modulo 6.
// The console's clock moves a second a reading, so every step shows.
TEST_F(StatusTest, UnforcedStepsShowEveryEleventhCount) {
  host.set_console_step(1);
  // Ten counts stay below the first multiple of 11, so nothing is written and the character keeps
  // its initial blank.
  for (int i = 0; i < 10; ++i) show_progress(s, false);
  EXPECT_EQ(host.captured_error(), "");
  EXPECT_EQ(s.status.progress_char, ' ');
  for (int i = 0; i < 12; ++i) show_progress(s, false);
  // Of the 22 counts, 11 and 22 show: 11 modulo 6 is 5, the character 0xB0, and 22 modulo 6 is 4,
  // the character 0xB1.
  EXPECT_EQ(host.captured_error(), "\xB0\r\xB1\r");
  EXPECT_EQ(s.status.progress_char, '\xB1');
  EXPECT_EQ(s.status.progress_counter, 22u);
}

// The count goes up before the character is picked, so the six steps use positions 1, 2, 3, 4, 5
// and 0. The carriage return after each character lets the next one overwrite it.
TEST_F(StatusTest, ForcedStepsShowEveryCountThroughTheSixCharacters) {
  host.set_console_step(1);
  for (int i = 0; i < 6; ++i) show_progress(s, true);
  EXPECT_EQ(host.captured_error(), "\xB2\r\xDB\r\xB2\r\xB1\r\xB0\r\xB1\r");
  EXPECT_EQ(s.status.progress_char, '\xB1');
}

// Forced and unforced steps alternate here. The counter staying at 0 shows that TEST mode skips
// the count as well as the output.
TEST_F(StatusTest, ProgressDoesNothingInTestMode) {
  s.run.active_mode = kModeTest;
  for (int i = 0; i < 22; ++i) show_progress(s, i % 2 == 0);
  EXPECT_EQ(host.captured_error(), "");
  EXPECT_EQ(s.status.progress_counter, 0u);
  EXPECT_EQ(s.status.progress_char, ' ');
}

// The echo erases the spinner and pads the text to 78; quotes and a trailing comment go.
TEST_F(StatusTest, EchoShowsTheTextOnTheConsole) {
  struct Case {
    std::string command;
    std::string shown;
  };
  const Case kCases[] = {
      {"@ECHO,\"Hello\"", "Hello"},
      {"@ECHO,\"Loading the customer tables\"", "Loading the customer tables"},
      {"@ECHO,\"Hi\"@*note", "Hi"},
      {"@ECHO,PLAIN", "PLAIN"},
      {"@ECHO,", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.command);
    // The captured console text grows from case to case, so the comparison starts where this echo
    // began.
    size_t before = host.captured_error().size();
    echo_command(s, c.command);
    EXPECT_EQ(host.captured_error().substr(before), echo_line(c.shown));
  }
  EXPECT_EQ(host.captured_output(), "") << "no ECHO line without a status file";
}

// HIDE drops the echoed text rather than holding it back: after SHOW the console has the line for
// "Shown" alone. The word is accepted with or without quotes.
TEST_F(StatusTest, EchoProcessHideSilencesTheEchoUntilShow) {
  echo_process_command(s, "@ECHOPROCESS,HIDE");
  EXPECT_TRUE(s.status.echo_hidden);
  echo_command(s, "@ECHO,\"Hidden\"");
  EXPECT_EQ(host.captured_error(), "");
  echo_process_command(s, "@ECHOPROCESS,\"SHOW\"");
  EXPECT_FALSE(s.status.echo_hidden);
  echo_command(s, "@ECHO,\"Shown\"");
  EXPECT_EQ(host.captured_error(), echo_line("Shown"));
  EXPECT_TRUE(rows().empty());
}

TEST_F(StatusTest, EchoAlsoGoesToTheStatusFile) {
  start();
  FILE_DEF& file = open_tracked_file(s, "STATUS.TXT", "C:\\WORK\\STATUS.TXT", "w");
  s.files.status_channel = &file;
  // The line count and console length are taken after the open, which keeps anything written by
  // the start and the open out of the comparison.
  uint32_t lines = file.line_count;
  size_t before = host.captured_error().size();
  echo_command(s, "@ECHO,\"Hello\"");
  EXPECT_EQ(host.captured_error().substr(before), echo_line("Hello"));
  EXPECT_EQ(file.line_count, lines + 1);
  std::string name = file.name;
  // With no file given, the records in the open state are closed, the status file among them. Its
  // content is looked up by name afterwards.
  close_file(s, nullptr);
  std::string content = host.file_content(name).value_or("");
  // "ECHO: Hello" and its line end make 12 characters; shorter content would make the subtraction
  // below wrap.
  ASSERT_GE(content.size(), 12u);
  EXPECT_EQ(content.substr(content.size() - 12), "ECHO: Hello\n");
}

// A command that must fail and the error rows it must leave, in the order rows() returns them.
struct CommandFailure {
  std::string command;
  std::vector<std::string> rows;
};

// GoogleTest finds this by argument lookup and prints the command as the parameter's value in its
// messages.
void PrintTo(const CommandFailure& c, std::ostream* os) { *os << c.command; }

class EchoProcessFailureTest : public testing::SynthorTest,
                               public ::testing::WithParamInterface<CommandFailure> {};

// A missing or unknown type is a syntax error with the caret at the type.
TEST_P(EchoProcessFailureTest, EndsTheRunWithLevelOne) {
  // ends() runs the call and gives the level with which the run ended.
  EXPECT_EQ(ends([&] { echo_process_command(s, GetParam().command); }), 1);
  EXPECT_EQ(rows(), GetParam().rows);
}

// The caret row starts under "Input : ", 8 characters. With a comma the argument begins at
// position 13 of the command, giving 21 dashes; without one the position is the command's length,
// 12, giving 20. A word that is present but unknown adds a row naming it ahead of the syntax rows.
INSTANTIATE_TEST_SUITE_P(
    EchoProcess, EchoProcessFailureTest,
    ::testing::Values(CommandFailure{"@ECHOPROCESS,LOUD",
                                     {"Unknown ECHO PROCESS type: LOUD", " ",
                                      "Syntax error in definition file",
                                      "Syntax: @ECHO PROCESS, SHOW | HIDE",
                                      "Input : @ECHOPROCESS,LOUD", std::string(21, '-') + "^"}},
                      CommandFailure{"@ECHOPROCESS,",
                                     {" ", "Syntax error in definition file",
                                      "Syntax: @ECHO PROCESS, SHOW | HIDE", "Input : @ECHOPROCESS,",
                                      std::string(21, '-') + "^"}},
                      CommandFailure{"@ECHOPROCESS",
                                     {" ", "Syntax error in definition file",
                                      "Syntax: @ECHO PROCESS, SHOW | HIDE", "Input : @ECHOPROCESS",
                                      std::string(20, '-') + "^"}}));

}  // namespace
}  // namespace synthor
