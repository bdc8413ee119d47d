/*
 * Runs tables of inputs through the definition text functions and compares the results together
 * with the stored error rows. TextTest starts in TEST mode, where a syntax error returns and its
 * rows can be examined, while the name tests let the run end and check its level. The error state
 * is shared by the cases of a test, so loops that expect rows clear them before each case. The
 * functions that need no run state are tested without a fixture.
 */
#include "core/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file_state.h"
#include "core/run_state.h"
#include "fixture.h"

namespace synthor {
namespace {

using Rows = std::vector<std::string>;

// The rows a syntax error about unbalanced quotes leaves in TEST mode.
const Rows kUnbalancedRows = {" ", "Syntax error in definition file", "Syntax",
                              "Unbalanced double quotes '\"'"};

// TEST mode lets a function go on after reporting a syntax error, so both its result and its rows
// can be checked.
class TextTest : public testing::SynthorTest {
 protected:
  void SetUp() override { s.run.active_mode = kModeTest; }
};

TEST_F(TextTest, NormaliseText) {
  struct Case {
    std::string input;
    int options;
    std::string expected;
  };
  const Case cases[] = {
      {"@Field Key, id , 6", kNormalisePlain, "@FIELDKEY,ID,6"},
      {"\"Light Blue\"; red", kNormalisePlain, "\"Light Blue\";RED"},
      {"\"Light Blue\"; red", kNormaliseRemoveQuotes, "Light Blue;RED"},
      {"say \\\"hi\\\"", kNormalisePlain, "SAY\\\"HI\\\""},
      {"say \\\"hi\\\"", kNormaliseRemoveQuotes, "SAY\"HI\""},
      // Every white space character goes, and only those: 0xA0 and 0xE9 are no class.
      {"a\tb\nc\vd\fe\rf g", kNormalisePlain, "ABCDEFG"},
      {"\xE9x\xA0y", kNormalisePlain, "\xE9X\xA0Y"},
      // An escaped quote inside quotes does not close them.
      {"\"a\\\"b c\" d", kNormalisePlain, "\"a\\\"b c\"D"},
      // An escaped backslash does not protect the quote after it.
      {"\"a\\\\\" b", kNormalisePlain, "\"a\\\\\"B"},
      {"\"a\\\\\" b", kNormaliseRemoveQuotes, "a\\B"},
      // A backslash before anything else is an ordinary character.
      {"a\\b", kNormaliseRemoveQuotes, "A\\B"},
      {"@echo, hi @* note", kNormaliseCutComment, "@ECHO,HI"},
      {"a @* b", kNormalisePlain, "A@*B"},
      {"\"a @* b\" @* c", kNormaliseCutComment, "\"a @* b\""},
      // Blanks left at the end by removed quotes go with the comment.
      {"\"abc  \" @* x", kNormaliseCutComment | kNormaliseRemoveQuotes, "abc"},
      {"\"a b\" c", kNormaliseCutComment | kNormaliseRemoveQuotes, "a bC"},
      {"", kNormalisePlain, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input + " / " + std::to_string(c.options));
    // The function rewrites its argument, so each case works on a copy and the input stays
    // available for the trace.
    std::string text = c.input;
    normalise_text(s, text, c.options);
    EXPECT_EQ(text, c.expected);
    // Rows would persist into later cases, so checking inside the loop ties a stray message to the
    // case that caused it.
    EXPECT_EQ(rows(), Rows{});
  }
}

TEST_F(TextTest, NormaliseTextReportsUnbalancedQuotes) {
  std::string text = "@ECHO, \"open";
  normalise_text(s, text, kNormalisePlain);
  EXPECT_EQ(rows(), kUnbalancedRows);

  // The same fault outside TEST mode does not return: the run ends with level 1.
  s.run.active_mode = kModeRun;
  std::string again = "\"open";
  EXPECT_EQ(ends([&] { normalise_text(s, again, kNormalisePlain); }), 1);
}

// Quotes protect the separator; an escaped quote opens nothing.
TEST_F(TextTest, ItemEndAndNextItem) {
  struct Case {
    std::string text;
    size_t from;
    size_t end;
    size_t next;
  };
  // The end is the index of the separator and the next item begins one further on. From 6 in the
  // first text no separator is left, so both are the size, 7. In "a,,b" the item at 2 is empty and
  // ends where it begins.
  const Case cases[] = {
      {"\"a,b\",c", 0, 5, 6}, {"\"a,b\",c", 6, 7, 7}, {"a,,b", 2, 2, 3},
      {"\\\",b", 0, 2, 3},    {"abc", 0, 3, 3},       {"", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " from " + std::to_string(c.from));
    EXPECT_EQ(item_end(s, c.text, c.from, ','), c.end);
    EXPECT_EQ(next_item(s, c.text, c.from, ','), c.next);
  }
  EXPECT_EQ(rows(), Rows{});
}

TEST_F(TextTest, ItemEndReportsUnbalancedQuotes) {
  bool unbalanced = false;
  // The item at 0 ends at the comma before the quote opens, so nothing is reported and the flag is
  // left alone.
  EXPECT_EQ(item_end(s, "a,\"b,c", 0, ',', &unbalanced), 1u);
  EXPECT_FALSE(unbalanced);
  EXPECT_EQ(rows(), Rows{});
  // From 2 the open quote hides the second comma, so the scan runs to the size, 6, and makes the
  // report.
  EXPECT_EQ(item_end(s, "a,\"b,c", 2, ',', &unbalanced), 6u);
  EXPECT_TRUE(unbalanced);
  EXPECT_EQ(rows(), kUnbalancedRows);
}

TEST_F(TextTest, CountItems) {
  struct Case {
    std::string text;
    size_t count;
  };
  // A separator closes an item rather than opening one: ";" and "a;" count one, while ";a" counts
  // an empty item and "a". In the last text the escaped quote leaves the quotes open, so the
  // separator stays protected.
  const Case cases[] = {
      {"", 0},  {"a", 1},         {"a;", 1},      {";a", 2},          {"a;;b", 3},
      {";", 1}, {"\"a;b\";c", 2}, {"a\\\";b", 2}, {"\"x\\\";y\"", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    EXPECT_EQ(count_items(s, text, ';'), c.count);
    EXPECT_EQ(text, c.text);
  }
  EXPECT_EQ(rows(), Rows{});
}

TEST_F(TextTest, CheckLiteral) {
  struct Case {
    std::string element;
    char delimiter;
    int position;
  };
  // A failure gives the position just after the last quote that the scan recorded: in the text
  // "abc"X that quote is at index 4, so the result is 5. With two adjacent quotes the first of
  // them counts, at index 3, which gives 4. Single quotes inside the element do not fail it.
  const Case cases[] = {
      {"\"abc\"", '+', 0},     {"\"a\\\"b\"", '+', 0},   {"\"a\\\\\"", '+', 0},
      {"\"abc\"X", '+', 5},    {"\"ab\"\"cd\"", '+', 4}, {"\"\"", '+', 2},
      {"\"a\"b\"c\"", '+', 0}, {"\"HH\"MM", '&', 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    // A failing case leaves a row behind, which would otherwise be compared with the next case.
    s.errors.rows.fill("");
    EXPECT_EQ(check_literal(s, c.element, c.delimiter), c.position);
    Rows expected;
    // The message names the delimiter passed in, so the expected row is built from the case.
    if (c.position != 0) expected.push_back(std::string("Missing delimiter: ") + c.delimiter);
    EXPECT_EQ(rows(), expected);
  }
}

// Keeps the default mode, since check_name has to end the run here. The current input gives the
// error report a file name and a line number to show.
class CheckNameTest : public testing::SynthorTest {
 protected:
  void SetUp() override {
    definition.name = "C:\\WORK\\NAMES.DEF";
    definition.command_start_line = 12;
    s.files.current_input = &definition;
  }
  // Held by the fixture so that the pointer in the run state stays valid throughout the test.
  FILE_DEF definition;
};

TEST_F(CheckNameTest, AcceptsLettersDigitsAndUnderscore) {
  for (const char* name : {"A", "CUST_NO", "X1", "z9_", "Ab_9c"}) {
    SCOPED_TRACE(name);
    // ends() gives -1 when the call returns without ending the run.
    EXPECT_EQ(ends([&] { check_name(s, name); }), -1);
  }
  EXPECT_EQ(rows(), Rows{});
}

TEST_F(CheckNameTest, Rejects) {
  struct Case {
    std::string name;
    Rows messages;
  };
  // An underscore is allowed inside a name but not as its first character. The caret follows the
  // index of the bad character: in "AB.C" it is 2, so 6 + 2 = 8 dashes come before it. The byte
  // 0xC9 is not a letter, and its row shows a blank in its place.
  const Case cases[] = {
      {"1X", {"NAME must start with a letter", "Name: 1X"}},
      {"_A", {"NAME must start with a letter", "Name: _A"}},
      {"", {"NAME must start with a letter", "Name: "}},
      {"A-B", {"Illegal character in NAME", "Name: A-B", "-------^"}},
      {"AB.C", {"Illegal character in NAME", "Name: AB.C", "--------^"}},
      {"AB\xC9", {"Illegal character in NAME", "Name: AB ", "--------^"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s.errors.rows.fill("");
    EXPECT_EQ(ends([&] { check_name(s, c.name); }), 1);
    // The file context comes before the messages in every rejected case.
    Rows expected = {"File Name  : C:\\WORK\\NAMES.DEF", "Line Number: 12", " "};
    expected.insert(expected.end(), c.messages.begin(), c.messages.end());
    EXPECT_EQ(rows(), expected);
  }
}

TEST(TextBeforeAfter, SplitAtFirstOccurrence) {
  struct Case {
    std::string text;
    std::string before;
    std::string after;
  };
  // The split is at the first point, so "A.B.C" leaves "B.C" after it. Without a point both halves
  // are empty, not the whole text.
  const Case cases[] = {
      {"ORDERS.ID", "ORDERS", "ID"},
      {"ORDERS", "", ""},
      {"A.B.C", "A", "B.C"},
      {".X", "", "X"},
      {"X.", "X", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(text_before(c.text, '.'), c.before);
    EXPECT_EQ(text_after(c.text, '.'), c.after);
  }
}

TEST(AppendText, KeepsTheLimit) {
  struct Case {
    std::string destination;
    std::string text;
    size_t limit;
    std::string expected;
  };
  // A destination already over the limit is cut back to it and nothing is added: ten characters
  // with limit 8 become eight. When there is room for part of the text, its beginning is kept.
  const Case cases[] = {
      {"ABCDEFGHIJ", "XY", 8, "ABCDEFGH"}, {"AB", "CDEF", 4, "ABCD"}, {"AB", "C", 8, "ABC"},
      {"ABCD", "XY", 4, "ABCD"},           {"", "XYZ", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destination + " + " + c.text);
    std::string destination = c.destination;
    append_text(destination, c.text, c.limit);
    EXPECT_EQ(destination, c.expected);
  }
}

}  // namespace
}  // namespace synthor
