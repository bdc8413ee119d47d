// Status message settings, the console echo and the progress spinner.
#include "report/status.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fixture.h"
#include "run/tracked_files.h"

namespace synthor {
namespace {

using StatusTest = testing::SynthorTest;

std::string echo_line(const std::string& text) {
  return " \r" + text + std::string(78 - text.size(), ' ') + "\n";
}

TEST_F(StatusTest, BuildsTheTypesAndLevelsInSearchOrder) {
  using Levels = std::vector<std::pair<std::string, int32_t>>;
  struct Type {
    std::string name;
    int word;
    Levels levels;
  };
  const std::vector<Type> kExpected = {
      {"SHOWALL", kShowAll, {{"NONE", 0}, {"ALL", -1}}},
      {"SHOWSETTING", kShowSetting, {{"NONE", 0}, {"ALL", -1}, {"DATAPATH", 1}, {"DATETIME", 2}}},
      {"VALUELIST",
       kValueList,
       {{"NONE", 0},
        {"ALL", -1},
        {"TABLENAME", 1},
        {"TABLEMEMORY", 2},
        {"CHOICENAME", 16},
        {"CHOICEVALUE", 32},
        {"CHOICEMEMORY", 64},
        {"COUNTNAME", 128},
        {"COUNTMEMORY", 256}}},
      {"LOADDATABASE",
       kLoadDatabase,
       {{"NONE", 0},
        {"ALL", -1},
        {"DATABASELOAD", 1},
        {"DATABASELAYOUT", 2},
        {"DATABASEORDER", 4},
        {"FIELDLOAD", 8},
        {"DATABASEDETAIL", 16}}},
      {"FILENAME",
       kFileName,
       {{"NONE", 0},
        {"ALL", -1},
        {"FILEFIND", 1},
        {"OPEN", 2},
        {"CLOSE", 4},
        {"FILELINE", 16},
        {"COMMANDLINE", 32},
        {"RESULTLINE", 64}}},
  };
  build_status_types(s);
  ASSERT_EQ(s.status.types.size(), kExpected.size());
  for (size_t i = 0; i < kExpected.size(); ++i) {
    const STATUS_DEF& type = s.status.types[i];
    SCOPED_TRACE(kExpected[i].name);
    EXPECT_EQ(type.name, kExpected[i].name);
    EXPECT_EQ(type.word, kExpected[i].word);
    Levels levels;
    for (const VAL_DEF& level : type.levels) levels.emplace_back(level.text, level.number);
    EXPECT_EQ(levels, kExpected[i].levels);
  }
}

// A setting includes a level when they share a bit; SHOWALL is ALL only with bit 0 set.
TEST_F(StatusTest, IncludesTestsSharedBitsAndShowAllTestsBitZero) {
  struct Case {
    int32_t filename, showall;
    int32_t level;
    bool includes, showall_all, wanted;
  };
  const Case kCases[] = {
      {6, 0, kFileOpen, true, false, true},    {6, 0, kFileClose, true, false, true},
      {6, 0, kFileLine, false, false, false},  {6, 0, kFileOpen | kFileLine, true, false, true},
      {-1, 0, kResultLine, true, false, true}, {0, -1, kFileLine, false, true, true},
      {0, 1, kFileLine, false, true, true},    {0, -2, kFileLine, false, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message()
                 << "FILENAME " << c.filename << " SHOWALL " << c.showall << " level " << c.level);
    s.status.settings[kFileName] = c.filename;
    s.status.settings[kShowAll] = c.showall;
    EXPECT_EQ(status_includes(s, kFileName, c.level), c.includes);
    EXPECT_EQ(showall_is_all(s), c.showall_all);
    EXPECT_EQ(trace_wanted(s, kFileName, c.level), c.wanted);
  }
}

// Levels add as integers and a later command replaces the setting of its type.
TEST_F(StatusTest, StatusMessageSetsTheSumOfItsLevels) {
  start();
  struct Case {
    std::vector<std::string> commands;
    StatusWord word;
    int32_t setting;
  };
  const Case kCases[] = {
      {{"@STATUSMESSAGE,FILENAME,OPEN+CLOSE"}, kFileName, 6},
      {{"@STATUSMESSAGE,VALUELIST,ALL", "@STATUSMESSAGE,VALUELIST,NONE"}, kValueList, 0},
      {{"@STATUSMESSAGE,VALUELIST,CHOICENAME+CHOICENAME"}, kValueList, 32},
      {{"@STATUSMESSAGE,SHOWALL,ALL"}, kShowAll, -1},
      {{"@STATUSMESSAGE,SHOWALL,ALL+ALL"}, kShowAll, -2},
      {{"@STATUSMESSAGE,SHOWSETTING,DATETIME"}, kShowSetting, 2},
      {{"@STATUSMESSAGE,LOADDATABASE,DATABASELOAD+FIELDLOAD+DATABASEDETAIL"}, kLoadDatabase, 25},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.commands.back());
    for (const std::string& command : c.commands) status_message_command(s, command);
    EXPECT_EQ(s.status.settings[c.word], c.setting);
  }
  EXPECT_TRUE(rows().empty());
}

struct CommandFailure {
  std::string command;
  std::vector<std::string> rows;
};

void PrintTo(const CommandFailure& c, std::ostream* os) { *os << c.command; }

// Fixture with a definition file being read, so that any file context shows.
class StatusCommandFailureTest : public testing::SynthorTest,
                                 public ::testing::WithParamInterface<CommandFailure> {
 protected:
  void SetUp() override {
    start();
    input.name = "C:\\WORK\\TEST.DEF";
    input.command_start_line = 12;
    s.files.current_input = &input;
  }
  FILE_DEF input;
};

// Unknown types and levels end the run with level 1 and no file context; a missing level
// list is a syntax error that shows the command's syntax.
TEST_P(StatusCommandFailureTest, EndsTheRunWithLevelOne) {
  EXPECT_EQ(ends([&] { status_message_command(s, GetParam().command); }), 1);
  EXPECT_EQ(rows(), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(
    StatusMessage, StatusCommandFailureTest,
    ::testing::Values(
        CommandFailure{"@STATUSMESSAGE,COLOURS,ALL", {"Unknown @STATUS MESSAGE type: COLOURS"}},
        CommandFailure{
            "@STATUSMESSAGE,FILENAME,OPEN+LINES",
            {"For @STATUS MESSAGE type: FILENAME", "Unknown @STATUS MESSAGE value: LINES"}},
        CommandFailure{"@STATUSMESSAGE,FILENAME",
                       {"Not enough parameters", " ", "Syntax error in definition file",
                        "File Name  : C:\\WORK\\TEST.DEF", "Line Number: 12", " ",
                        "Syntax: @STATUS MESSAGE, status-type ,status-level [+ status-level]",
                        "Input : @STATUSMESSAGE,FILENAME", std::string(23, '-') + "^"}}));

// Unforced steps show every 11th count; the character is the one at count modulo 6.
// The setting is cleared first and levels count as they are found, so an unknown level leaves
// the sum of the levels before it (which decides the traces of the closing summary).
TEST_F(StatusTest, UnknownLevelLeavesTheLevelsFoundBeforeIt) {
  start();
  s.status.settings[kFileName] = kFileClose;
  EXPECT_EQ(ends([&] { status_message_command(s, "@STATUSMESSAGE,FILENAME,OPEN+LINES"); }), 1);
  EXPECT_EQ(s.status.settings[kFileName], kFileOpen);
}

TEST_F(StatusTest, UnforcedStepsShowEveryEleventhCount) {
  for (int i = 0; i < 10; ++i) show_progress(s, false);
  EXPECT_EQ(host.captured_error(), "");
  EXPECT_EQ(s.status.progress_char, ' ');
  for (int i = 0; i < 12; ++i) show_progress(s, false);
  EXPECT_EQ(host.captured_error(), "\xB0\r\xB1\r");
  EXPECT_EQ(s.status.progress_char, '\xB1');
  EXPECT_EQ(s.status.progress_counter, 22u);
}

TEST_F(StatusTest, ForcedStepsShowEveryCountThroughTheSixCharacters) {
  for (int i = 0; i < 6; ++i) show_progress(s, true);
  EXPECT_EQ(host.captured_error(), "\xB2\r\xDB\r\xB2\r\xB1\r\xB0\r\xB1\r");
  EXPECT_EQ(s.status.progress_char, '\xB1');
}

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
    size_t before = host.captured_error().size();
    echo_command(s, c.command);
    EXPECT_EQ(host.captured_error().substr(before), echo_line(c.shown));
  }
  EXPECT_EQ(host.captured_output(), "") << "no ECHO line without a status file";
}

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
  status_file_command(s, "@STATUSFILE,STATUS.TXT");
  FILE_DEF& file = *s.files.status_channel;
  uint32_t lines = file.line_count;
  size_t before = host.captured_error().size();
  echo_command(s, "@ECHO,\"Hello\"");
  EXPECT_EQ(host.captured_error().substr(before), echo_line("Hello"));
  EXPECT_EQ(file.line_count, lines + 1);
  std::string name = file.name;
  close_file(s, nullptr);
  std::string content = host.file_content(name).value_or("");
  ASSERT_GE(content.size(), 12u);
  EXPECT_EQ(content.substr(content.size() - 12), "ECHO: Hello\n");
}

class EchoProcessFailureTest : public testing::SynthorTest,
                               public ::testing::WithParamInterface<CommandFailure> {};

// A missing or unknown type is a syntax error with the caret at the type.
TEST_P(EchoProcessFailureTest, EndsTheRunWithLevelOne) {
  EXPECT_EQ(ends([&] { echo_process_command(s, GetParam().command); }), 1);
  EXPECT_EQ(rows(), GetParam().rows);
}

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
