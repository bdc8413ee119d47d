// @STATUS MESSAGE: the sum of its levels, and the faults that end the run.
#include "report/status_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/context.h"
#include "core/file_state.h"
#include "core/status.h"
#include "fixture.h"

namespace synthor {
namespace {

using StatusTest = testing::SynthorTest;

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

// The setting is cleared first and levels count as they are found, so an unknown level leaves
// the sum of the levels before it (which decides the traces of the closing summary).
TEST_F(StatusTest, UnknownLevelLeavesTheLevelsFoundBeforeIt) {
  start();
  s.status.settings[kFileName] = kFileClose;
  EXPECT_EQ(ends([&] { status_message_command(s, "@STATUSMESSAGE,FILENAME,OPEN+LINES"); }), 1);
  EXPECT_EQ(s.status.settings[kFileName], kFileOpen);
}

}  // namespace
}  // namespace synthor
