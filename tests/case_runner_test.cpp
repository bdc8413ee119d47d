/*
 * Checks the helpers behind the whole-program case files: how expected blocks are rewritten, how
 * the text to compare them with is chosen, and how a run is carried out. The tests of update_case
 * and actual_text fill a CaseResult by hand, so no program runs in them. The run_case tests build
 * a Case in memory and look at the exit code and the error summary that come back.
 */
#include "case_runner.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace synthor::testing {
namespace {

// The text goes in through set_text and the third member starts empty, so the tests need not know
// how a block stores its lines.
Block block(const std::string& kind, const std::string& argument, const std::string& text) {
  Block b{kind, argument, {}};
  b.set_text(text);
  return b;
}

TEST(UpdateCaseTest, RewritesExpectedBlocksInTheirFormAndCountsTheChangedOnes) {
  Case c{"a case",
         1,
         {block("file", "DEF.DEF", "SYNTHOR VERSION 1.01\n"), block("stdout", "", "same\n"),
          block("stderr", "collapsed", "old\n"), block("exit", "1", "")}};
  CaseResult result;
  result.standard_output = "same\n";
  // The two forms of standard error differ, so the later check for "new" shows that a collapsed
  // block is filled from the collapsed form.
  result.standard_error = "progress\xE2\x90\x8Dnew\n";
  result.standard_error_collapsed = "new\n";
  result.exit_code = 0;

  // The two are the stderr text (old to new) and the exit argument (1 to 0); stdout already
  // matches and is not counted.
  EXPECT_EQ(2, update_case(c, result));
  ASSERT_EQ(4u, c.blocks.size());
  EXPECT_EQ("file", c.blocks[0].kind);
  EXPECT_EQ("stdout", c.blocks[1].kind);
  EXPECT_EQ("stderr", c.blocks[2].kind);
  EXPECT_EQ("collapsed", c.blocks[2].argument);
  EXPECT_EQ("new\n", c.blocks[2].text());
  EXPECT_EQ("exit", c.blocks[3].kind);
  EXPECT_EQ("0", c.blocks[3].argument);

  // A second update with the same result finds nothing to change, so repeated rewriting settles.
  EXPECT_EQ(0, update_case(c, result));
}

TEST(UpdateCaseTest, AddsTheStandardOutputAndExitBlocksButNoStandardError) {
  Case c{"a case", 1, {block("file", "DEF.DEF", "SYNTHOR VERSION 1.01\n")}};
  CaseResult result;
  result.standard_output = "out\n";
  result.standard_error = "spinner\n";
  result.exit_code = 1;
  // Counts the added stdout and exit blocks; the spinner text is left out.
  EXPECT_EQ(2, update_case(c, result));
  ASSERT_EQ(3u, c.blocks.size());
  EXPECT_EQ("stdout", c.blocks[1].kind);
  EXPECT_EQ("out\n", c.blocks[1].text());
  EXPECT_EQ("exit", c.blocks[2].kind);
  EXPECT_EQ("1", c.blocks[2].argument);
}

TEST(UpdateCaseTest, KeepsTheLinesThatStandardErrorMustContain) {
  Case c{"a case",
         1,
         {block("file", "DEF.DEF", "SYNTHOR VERSION 1.01\n"), block("stdout", "", ""),
          block("stderr", "contains", "chosen\n"), block("exit", "0", "")}};
  CaseResult result;
  result.standard_error = "other\n";
  result.standard_error_collapsed = "other\n";
  // Nothing counts as changed: stdout is empty on both sides, exit_code defaults to 0, and the
  // contains block stays although its line is absent from this result.
  EXPECT_EQ(0, update_case(c, result));
  ASSERT_EQ(4u, c.blocks.size());
  EXPECT_EQ("contains", c.blocks[2].argument);
  EXPECT_EQ("chosen\n", c.blocks[2].text());
}

// Each line is looked for after the one found before it, in the collapsed standard error;
// the blanks that end a line (and their mark) do not count; a line that is not there in that
// order is marked, so the text differs from the block's.
TEST(ActualTextTest, StandardErrorContainsItsLinesInOrder) {
  CaseResult result;
  result.standard_error_collapsed = "title\nEcho text     \xC2\xB6\nError file is: X\nlast\n";
  auto contains = [&](const std::string& text) {
    return actual_text(block("stderr", "contains", text), result);
  };
  // Lines may be skipped between matches, and a match comes back in the block's own spelling,
  // without the blanks and mark.
  EXPECT_EQ("Echo text\nlast\n", contains("Echo text\nlast\n"));
  EXPECT_EQ("Echo text     \xC2\xB6\n", contains("Echo text     \xC2\xB6\n"));
  EXPECT_EQ("title\nError file is: X\n", contains("title\nError file is: X\n"));
  // The search for "title" starts after "last", so it fails.
  EXPECT_NE("last\ntitle\n", contains("last\ntitle\n"));
  // A line must match whole; a prefix is not enough.
  EXPECT_NE("Echo\n", contains("Echo\n"));
  // Each match uses up its line, and there is only one "Echo text".
  EXPECT_NE("Echo text\nEcho text\n", contains("Echo text\nEcho text\n"));
  // An unknown argument throws instead of being compared as plain standard error.
  EXPECT_THROW(actual_text(block("stderr", "contain", "x\n"), result), std::runtime_error);
}

TEST(RunCaseTest, MessagesAreTheTitleAndRowsOfTheErrorSummary) {
  Case c{"a case",
         1,
         {block("file", "DEF.DEF", "SYNTHOR VERSION 1.01\n@CHOICE, x, a\n"),
          block("messages", "", "")}};
  CaseResult result = run_case(c);
  EXPECT_EQ(1, result.exit_code);
  // The Input row shows the command in upper case and without its blanks, not as the definition
  // spells it.
  EXPECT_EQ(
      "Error Occurred (level 1) Load Definitions\n"
      "@CHOICE must have at least two values\n"
      "\n"
      "\n"
      "Syntax error in definition file\n"
      "File Name  : C:\\WORK\\DEF.DEF\n"
      "Line Number: 2\n"
      "\n"
      "Syntax: @CHOICE, name, value; value [; value ...]\n"
      "Input : @CHOICE,X,A\n"
      "-------------------^\n",
      result.messages);

  Case success{"a case", 1, {block("file", "DEF.DEF", "SYNTHOR VERSION 1.01\n")}};
  EXPECT_EQ("", run_case(success).messages);
}

TEST(RunCaseTest, ARewriteChangesAFileWhenAnotherOneOpens) {
  // INC.DEF starts with a one-value @CHOICE, which ends a load with exit code 1; exit code 0
  // therefore shows that the two-value text was in place when the include was read.
  Case c{"a case",
         1,
         {block("file", "DEF.DEF", "SYNTHOR VERSION 1.01\n@INCLUDE FILE, INC.DEF\n"),
          block("file", "INC.DEF", "SYNTHOR VERSION 1.01\n@CHOICE, x, a\n"),
          block("rewrite", "C:\\WORK\\INC.DEF C:\\WORK\\INC.DEF",
                "SYNTHOR VERSION 1.01\n@CHOICE, x, a; b\n")}};
  CaseResult result = run_case(c);
  EXPECT_EQ(0, result.exit_code) << result.messages;
}

// Both actions on one trigger run: the include is rewritten and the paused file removed, so
// the include loads and the paused file cannot be opened again.
TEST(RunCaseTest, EveryActionOnOneTriggerRuns) {
  Case c{"a case",
         1,
         {block("file", "DEF.DEF", "SYNTHOR VERSION 1.01\n@INCLUDE FILE, INC.DEF\n"),
          block("file", "INC.DEF", "SYNTHOR VERSION 1.01\n@CHOICE, x, a\n"),
          block("rewrite", "C:\\WORK\\INC.DEF C:\\WORK\\INC.DEF",
                "SYNTHOR VERSION 1.01\n@CHOICE, x, a; b\n"),
          block("set", "erase C:\\WORK\\DEF.DEF C:\\WORK\\INC.DEF", "")}};
  CaseResult result = run_case(c);
  // Level 2 needs both actions: without the rewrite the one-value @CHOICE would end the run with
  // 1, and without the erase DEF.DEF could be reopened after the include.
  EXPECT_EQ(2, result.exit_code);
  EXPECT_EQ(
      "Error Occurred (level 2) Runtime\n"
      "Cannot open paused file 'C:\\WORK\\DEF.DEF' for READ (r)\n",
      result.messages);
}

}  // namespace
}  // namespace synthor::testing
