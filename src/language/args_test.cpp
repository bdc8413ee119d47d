/*
 * Checks get_args() by its return value, the values left in the descriptors and the exact rows of
 * the error report. The fixture puts the run in TEST mode, where a syntax error returns, so a
 * single test can go through many failing inputs; failure() builds the rows expected for each.
 * Tests in which the run must end instead wrap the call in ends() and compare its result.
 * Successful calls are mostly checked for leaving no rows at all.
 */
#include "language/args.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file_state.h"
#include "core/run_state.h"
#include "core/text.h"
#include "fixture.h"

namespace synthor {
namespace {

using Rows = std::vector<std::string>;

// In TEST mode a syntax error returns, so get_args can show its -1 and the stored rows.
class GetArgsTest : public testing::SynthorTest {
 protected:
  // The mode must be set before any failing call, because in another mode the syntax error would
  // end the run instead of giving -1.
  void SetUp() override {
    s.run.active_mode = kModeTest;
    s.errors.syntax_message = "@GENERATE, db-name , records";
  }

  // The rows of a failed call: the message, then the syntax error with a caret under
  // `column` (none for 0); an empty input shows the syntax message alone.
  Rows failure(const std::string& message, const std::string& input, int column) const {
    // With no input there is nothing to point at, so the "Input" row and the caret are missing and
    // `column` is ignored.
    if (input.empty()) {
      return {message, " ", "Syntax error in definition file", "Syntax", s.errors.syntax_message};
    }
    Rows expected = {message, " ", "Syntax error in definition file",
                     "Syntax: " + s.errors.syntax_message, "Input : " + input};
    // "Input : " is 8 characters wide, so column 10 takes 18 dashes before the caret.
    if (column != 0) expected.push_back(std::string(column + 8, '-') + "^");
    return expected;
  }
};

TEST_F(GetArgsTest, SplitsACommand) {
  // The command word is an item like the others and needs its own descriptor, the first "t".
  std::vector<Argument> args = arguments("ttn");
  EXPECT_EQ(get_args(s, "", "@GENERATE,ORDERS,250", args, ','), 3);
  EXPECT_EQ(args[0].text, "@GENERATE");
  EXPECT_EQ(args[1].text, "ORDERS");
  EXPECT_EQ(args[2].type, kArgNumber);
  EXPECT_EQ(args[2].number, 250);
  EXPECT_EQ(rows(), Rows{});
}

TEST_F(GetArgsTest, QuotesProtectTheSeparator) {
  std::vector<Argument> args = arguments("tt");
  // The text passed is "a,b\",c",d with its quotes and backslash. The escaped quote does not end
  // the quoted part, so only the last comma splits, and the item keeps its quotes and backslash.
  EXPECT_EQ(get_args(s, "", "\"a,b\\\",c\",d", args, ','), 2);
  EXPECT_EQ(args[0].text, "\"a,b\\\",c\"");
  EXPECT_EQ(args[1].text, "d");
}

TEST_F(GetArgsTest, SyntaxErrors) {
  struct Case {
    std::string kinds;
    std::string text;
    std::string message;
    int column;
  };
  // Columns count from 0 and mark the start of an item: ORDERS is at 10 and 250 at 17. Missing
  // items at the end, like surplus ones, point at the last item read, while an empty required item
  // in the middle gives 0, so no caret. "YES" in quotes fails because the quotes stay part of the
  // item.
  const Case cases[] = {
      {"ttn", "@GENERATE,ORDERS", "Not enough parameters", 10},
      {"ttn", "@GENERATE,ORDERS,", "Not enough parameters", 10},
      {"ttn", "@GENERATE,,250", "Not enough parameters", 0},
      {"t", "", "Not enough parameters", 0},
      {"tnn", "@G,5", "Not enough parameters", 3},
      {"ttn", "@GENERATE,ORDERS,250,1", "Too many parameters", 17},
      {"ttn", "@GENERATE,ORDERS,25X", "Expecting a NUMBER", 17},
      {"tn", "@X,1-2", "Expecting a NUMBER", 3},
      {"tn", "@X,+3", "Expecting a NUMBER", 3},
      {"tn", "@X,--", "Expecting a NUMBER", 3},
      {"tn", "@X,2147483648", "Expecting a NUMBER from -2147483648 to 2147483647", 3},
      {"tn", "@X,-2147483649", "Expecting a NUMBER from -2147483648 to 2147483647", 3},
      {"tc", "@X,DE", "Expecting an single CHARACTER", 3},
      {"ty", "@X,\"YES\"", "Expecting YES, TRUE, Y, T, NO, FALSE, N, or F", 3},
      {"ty", "@X,yes", "Expecting YES, TRUE, Y, T, NO, FALSE, N, or F", 3},
      {"ty", "@X,OK", "Expecting YES, TRUE, Y, T, NO, FALSE, N, or F", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kinds + " on " + c.text);
    // All cases share one error state, so the rows of the case before are cleared first.
    s.errors.rows.fill("");
    std::vector<Argument> args = arguments(c.kinds);
    EXPECT_EQ(get_args(s, "", c.text, args, ','), -1);
    EXPECT_EQ(rows(), failure(c.message, c.text, c.column));
  }
}

TEST_F(GetArgsTest, PrefixLeadsTheReportAndShiftsTheCaret) {
  s.errors.syntax_message = "INTEGER;min;max";
  std::vector<Argument> args = arguments("nn");
  EXPECT_EQ(get_args(s, "INTEGER", "1;X", args, ';'), -1);
  // "INTEGER;" takes 8 columns and X is at offset 2 of the text, which makes 10.
  EXPECT_EQ(rows(), failure("Expecting a NUMBER", "INTEGER;1;X", 10));
}

TEST_F(GetArgsTest, Numbers) {
  struct Case {
    std::string item;
    int32_t value;
  };
  // Covers both ends of the 32-bit range, leading zeros, and a lone "-", which counts as 0.
  const Case cases[] = {
      {"-12", -12}, {"-", 0}, {"007", 7}, {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    std::vector<Argument> args = arguments("tn");
    // arguments() has no letter for kArgInteger, so the type is set by hand.
    args[1].type = kArgInteger;
    EXPECT_EQ(get_args(s, "", "@X," + c.item, args, ','), 2);
    EXPECT_EQ(args[1].number, c.value);
  }
  EXPECT_EQ(rows(), Rows{});
}

TEST_F(GetArgsTest, YesNo) {
  struct Case {
    std::string item;
    bool yes;
  };
  const Case cases[] = {
      {"YES", true}, {"TRUE", true},   {"Y", true},  {"T", true},
      {"NO", false}, {"FALSE", false}, {"N", false}, {"F", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    std::vector<Argument> args = arguments("ty");
    // Starts from the opposite value, so a call that never stored its result would be caught.
    args[1].yes = !c.yes;
    EXPECT_EQ(get_args(s, "", "@X," + c.item, args, ','), 2);
    EXPECT_EQ(args[1].yes, c.yes);
  }
  EXPECT_EQ(rows(), Rows{});
}

TEST_F(GetArgsTest, UnquotedLowerCaseYesPassesOnceNormalised) {
  std::string command = "@X, yes";
  // get_args neither trims blanks nor folds case, so " yes" would be refused as it stands; this
  // step has to come first.
  normalise_text(s, command, kNormaliseCutComment);
  std::vector<Argument> args = arguments("ty");
  EXPECT_EQ(get_args(s, "", command, args, ','), 2);
  EXPECT_TRUE(args[1].yes);
}

TEST_F(GetArgsTest, OptionalArgumentsLeftOut) {
  struct Case {
    std::string text;
    std::vector<int32_t> types;
  };
  // An optional item may be empty between separators or missing at the end. The last two rows show
  // that a trailing separator makes no difference.
  const Case cases[] = {
      {"@X,,B", {kArgText, kArgNotGiven, kArgText}},
      {"@X", {kArgText, kArgNotGiven, kArgNotGiven}},
      {"@X,5", {kArgText, kArgNumber, kArgNotGiven}},
      {"@X,5,", {kArgText, kArgNumber, kArgNotGiven}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Built inside the loop because the call overwrites the types of the arguments left out.
    std::vector<Argument> args = arguments("tNT");
    EXPECT_EQ(get_args(s, "", c.text, args, ','), 3);
    EXPECT_EQ((std::vector<int32_t>{args[0].type, args[1].type, args[2].type}), c.types);
  }
  EXPECT_EQ(rows(), Rows{});
}

// The report of unbalanced quotes returns in TEST mode; the call must still fail there,
// without a further report on the broken item.
TEST_F(GetArgsTest, UnbalancedQuotesFailTheCall) {
  // With "n" a call that went on would add a complaint about the number; with "t" it would accept
  // the broken item and return 2.
  for (const char* kinds : {"tn", "tt"}) {
    SCOPED_TRACE(kinds);
    s.errors.rows.fill("");
    std::vector<Argument> args = arguments(kinds);
    EXPECT_EQ(get_args(s, "", "@X,\"5", args, ','), -1);
    EXPECT_EQ(rows(), (Rows{" ", "Syntax error in definition file", "Syntax",
                            "Unbalanced double quotes '\"'"}));
  }
}

TEST_F(GetArgsTest, UnknownArgumentTypeIsInternal) {
  std::vector<Argument> args = arguments("tt");
  // No ArgType has the value 9. The item must not be empty, since the type is only looked at for
  // an item with content.
  args[1].type = 9;
  EXPECT_EQ(ends([&] { get_args(s, "", "@X,A", args, ','); }), 3);
  EXPECT_EQ(rows(), (Rows{" * * * * * * * * *   I N T E R N A L    E R R O R  * * * * * * * * *",
                          "Occurred in function: get_args()", "unknown argument type '9'"}));
}

TEST_F(GetArgsTest, OutsideTestModeASyntaxErrorEndsTheRun) {
  FILE_DEF definition;
  definition.name = "C:\\WORK\\RUN.DEF";
  definition.command_start_line = 4;
  // Outside TEST mode the report also names the file and the line where the command starts, both
  // taken from here.
  s.files.current_input = &definition;
  s.run.active_mode = kModeRun;
  std::vector<Argument> args = arguments("ttn");
  EXPECT_EQ(ends([&] { get_args(s, "", "@GENERATE,ORDERS", args, ','); }), 1);
  EXPECT_EQ(rows(), (Rows{"Not enough parameters", " ", "Syntax error in definition file",
                          "File Name  : C:\\WORK\\RUN.DEF", "Line Number: 4", " ",
                          "Syntax: @GENERATE, db-name , records", "Input : @GENERATE,ORDERS",
                          "------------------^"}));
  // `definition` is local to this test, so the pointer to it is cleared before it goes out of
  // scope.
  s.files.current_input = nullptr;
}

}  // namespace
}  // namespace synthor
