/*
 * Checks how @CHOICE commands are split, stored, found, refused and listed. The tests pass
 * commands already in normalised form to choice_command and then look at s.lists.choices, the
 * error rows or the captured output. ends() returns the level that ended the run, or -1 if the
 * command completed. Tables of cases share one run, so they clear whatever an earlier case left
 * behind.
 */
#include "lists/choice_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file_state.h"
#include "core/status_state.h"
#include "fixture.h"

namespace synthor {
namespace {

using Texts = std::vector<std::string>;

class ChoiceListTest : public testing::SynthorTest {
 protected:
  Texts values(const CHOICE_DEF& choice) {
    Texts texts;
    for (const VAL_DEF& value : choice.values) texts.push_back(value.text);
    return texts;
  }
  // The count runs on through the whole test, so callers compare it before and after a command.
  uint32_t status_lines() { return s.files.status_channel->line_count; }
};

TEST_F(ChoiceListTest, LoadsTheValuesInWrittenOrder) {
  struct Case {
    std::string command;  // as the loader delivers it, normalised
    std::string name;
    Texts values;
  };
  // Semicolons inside quotes belong to the value. An empty piece between or before separators
  // counts as a value, but nothing is added after a final semicolon. Quotes may also cover just
  // part of a value, as in the last case.
  const Case cases[] = {
      {"@CHOICE,SIZE,S;M;L", "SIZE", {"S", "M", "L"}},
      {"@CHOICE,C,RED;\"Light Blue\"", "C", {"RED", "Light Blue"}},
      {"@CHOICE,C,\"a;b\";Z", "C", {"a;b", "Z"}},
      {"@CHOICE,C,A;;B", "C", {"A", "", "B"}},
      {"@CHOICE,C,;A", "C", {"", "A"}},
      {"@CHOICE,C,A;B;", "C", {"A", "B"}},
      {"@CHOICE,C,A;;", "C", {"A", ""}},
      {"@CHOICE,C,\"say \\\"hi\\\"\";\"a\\\\b\"", "C", {"say \"hi\"", "a\\b"}},
      {"@CHOICE,C,X\"y z\"W;B", "C", {"Xy zW", "B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Most cases reuse the name C, which would be refused as a duplicate if the earlier list
    // stayed.
    s.lists.choices.clear();
    EXPECT_EQ(ends([&] { choice_command(s, c.command); }), -1);
    ASSERT_EQ(s.lists.choices.size(), 1u);
    const CHOICE_DEF& choice = *s.lists.choices[0];
    EXPECT_EQ(choice.name, c.name);
    EXPECT_EQ(values(choice), c.values);
    EXPECT_EQ(choice.value_count, static_cast<int32_t>(c.values.size()));
    EXPECT_EQ(choice.current, 0);
    EXPECT_EQ(choice.repeat, 0);
    for (const VAL_DEF& value : choice.values) EXPECT_EQ(value.number, 0);
  }
}

TEST_F(ChoiceListTest, ListsKeepCommandOrderAndAreFoundByExactName) {
  choice_command(s, "@CHOICE,FIRST,A;B");
  choice_command(s, "@CHOICE,SECOND,C;D");
  ASSERT_EQ(s.lists.choices.size(), 2u);
  EXPECT_EQ(s.lists.choices[0]->name, "FIRST");
  EXPECT_EQ(find_choice(s, "SECOND"), s.lists.choices[1].get());
  // Neither another case nor a shorter beginning of the name may match.
  EXPECT_EQ(find_choice(s, "second"), nullptr);
  EXPECT_EQ(find_choice(s, "SECON"), nullptr);
}

TEST_F(ChoiceListTest, TakesAHundredValuesAndRefusesTheNext) {
  std::string hundred = "@CHOICE,MANY";
  for (int i = 1; i <= 100; ++i) hundred += (i == 1 ? "," : ";") + std::to_string(i);
  choice_command(s, hundred);
  EXPECT_EQ(s.lists.choices.back()->value_count, 100);
  EXPECT_EQ(s.lists.choices.back()->values.back().text, "100");

  // The first 12 characters are "@CHOICE,MANY", so the rest starts at the comma before the first
  // value. The new name avoids the duplicate check, and the added 101 is one value too many.
  EXPECT_EQ(ends([&] { choice_command(s, "@CHOICE,MORE" + hundred.substr(12) + ";101"); }), 1);
  EXPECT_EQ(rows(), Texts{"Too many values in @CHOICE command. Max number 100"});
  // This is the list MORE, not MANY: its record is stored before its values are read, and value
  // 101 is refused before being added.
  EXPECT_EQ(s.lists.choices.back()->values.size(), 100u);
}

TEST_F(ChoiceListTest, FaultsEndTheRun) {
  struct Case {
    std::string command;
    Texts rows;
  };
  const std::string syntax = "Syntax: @CHOICE, name, value; value [; value ...]";
  // The caret stands just after the command: "@CHOICE,X" has 9 characters, plus 8 for "Input : ",
  // which makes 17 dashes. An empty name gets past the split and is refused by the name check
  // instead.
  const Case cases[] = {
      {"@CHOICE,X",
       {" ", "Syntax error in definition file", syntax, "Input : @CHOICE,X", "-----------------^"}},
      {"@CHOICE,X,",
       {" ", "Syntax error in definition file", syntax, "Input : @CHOICE,X,",
        "------------------^"}},
      {"@CHOICE,X,A",
       {"@CHOICE must have at least two values", " ", " ", "Syntax error in definition file",
        syntax, "Input : @CHOICE,X,A", "-------------------^"}},
      {"@CHOICE,9X,A;B", {"NAME must start with a letter", "Name: 9X"}},
      {"@CHOICE,,A;B", {"NAME must start with a letter", "Name: "}},
  };
  // Lists are not cleared here. "@CHOICE,X,A" leaves a record named X behind, so a later case with
  // that name and a value would report a duplicate.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    s.errors.rows.fill("");
    EXPECT_EQ(ends([&] { choice_command(s, c.command); }), 1);
    EXPECT_EQ(rows(), c.rows);
  }
}

TEST_F(ChoiceListTest, ASecondListOfTheSameNameIsRefused) {
  choice_command(s, "@CHOICE,X,A;B");
  EXPECT_EQ(ends([&] { choice_command(s, "@CHOICE,X,C;D"); }), 1);
  EXPECT_EQ(rows(), Texts{"Choice already exists: X"});
  // The refusal comes before a record is made, so only the first list remains.
  EXPECT_EQ(s.lists.choices.size(), 1u);
}

TEST_F(ChoiceListTest, OutOfMemoryNamesTheRecord) {
  struct Case {
    std::string fail;
    std::string allocation;
  };
  // The first case fails on the list's own record, the second on a value, when the list is already
  // stored.
  const Case cases[] = {
      {"CHOICE_DEF", "CHOICE_DEF (" + std::to_string(sizeof(CHOICE_DEF)) + ")"},
      {"@CHOICE - VAL_DEF", "@CHOICE - VAL_DEF (" + std::to_string(sizeof(VAL_DEF)) + ")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fail);
    s.errors.rows.fill("");
    // Removes the list X that a failed value leaves behind, so each case can use the name again.
    s.lists.choices.clear();
    host.fail_allocation(c.fail);
    EXPECT_EQ(ends([&] { choice_command(s, "@CHOICE,X,A;B"); }), 2);
    // Stops the test here if the report is too short for the row read next.
    ASSERT_GE(rows().size(), 4u);
    EXPECT_EQ(rows()[3], "Tried to allocate " + c.allocation);
  }
}

TEST_F(ChoiceListTest, ListingsFollowTheValueListSetting) {
  // The rule must be as wide as kScreenWidth, which the listing uses.
  const std::string rule(79, '-');
  const std::string name_line = "Choice name: \"SIZE\"\n";
  const std::string contents = rule + "\n" + name_line +
                               "Entries    :      3\n"
                               "Choice Contents\n\n"
                               "      1) \"S\"\n"
                               "      2) \"M\"\n"
                               "      3) \"Light Blue\"\n" +
                               rule + "\n";
  struct Case {
    int32_t value_list;
    int32_t show_all;
    std::string output;
    uint32_t lines;
  };
  // 16 asks for the name and 32 for the contents, so their sum prints the name twice, first alone
  // and then within the listing. The listing counts 9 lines: two rules, the name, the entries, the
  // heading with its blank line, and three values. Show-all values of 1 and -1 turn on both
  // outputs, but -2 turns on neither.
  const Case cases[] = {
      {0, 0, "", 0},
      {16, 0, name_line, 1},
      {32, 0, contents, 9},
      {16 + 32, 0, name_line + contents, 10},
      {-1, 0, name_line + contents, 10},
      {64 + 128, 0, "", 0},
      {0, -1, name_line + contents, 10},
      {0, 1, name_line + contents, 10},
      {0, -2, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.value_list << " " << c.show_all);
    s.lists.choices.clear();
    s.status.settings[kValueList] = c.value_list;
    s.status.settings[kShowAll] = c.show_all;
    // Captured output piles up over the cases, so only the part after this point belongs to the
    // current one.
    size_t before = host.captured_output().size();
    uint32_t lines = status_lines();
    choice_command(s, "@CHOICE,SIZE,S;M;\"Light Blue\"");
    EXPECT_EQ(host.captured_output().substr(before), c.output);
    EXPECT_EQ(status_lines() - lines, c.lines);
  }
}

}  // namespace
}  // namespace synthor
