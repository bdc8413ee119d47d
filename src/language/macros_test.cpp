/*
 * Checks how macros are defined, looked up, removed and expanded, and which faults end the run.
 * Tests either call the macro functions directly or go through carry_out, which normalises and
 * expands a command as the loader would and then hands it to its handler. The macros stay in s
 * throughout a test, so later steps may rely on values set by earlier ones. Faults are read back
 * from the error rows, which are blanked between cases so that one case's messages do not show up
 * in the next.
 */
#include "language/macros.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/run_state.h"
#include "core/text.h"
#include "core/tracked_files.h"
#include "fixture.h"

namespace synthor {
namespace {

using Rows = std::vector<std::string>;

class MacrosTest : public testing::SynthorTest {
 protected:
  // A command as the loader hands it over: normalised, then macro-expanded.
  std::string prepared(std::string text) {
    normalise_text(s, text, kNormaliseCutComment);
    expand_macros(s, text);
    return text;
  }
  void carry_out(const std::string& text) {
    std::string command = prepared(text);
    // Normalising takes the blank out of "@MACRO OUT", so the joined word is looked for; other
    // text goes to macro_command.
    if (command.rfind("@MACROOUT", 0) == 0) {
      macro_out_command(s, command);
    } else {
      macro_command(s, command);
    }
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const MACRO_DEF& macro : s.macros.macros) out.push_back(macro.name);
    return out;
  }
};

TEST_F(MacrosTest, SetMacroCreatesOnceAndChangesTheValue) {
  set_macro(s, "first", "1");
  set_macro(s, "Second", "a much longer value than before");
  set_macro(s, "FIRST", "123456789012345678901234567890");
  set_macro(s, "second", "");
  // Names are stored in upper case, so "first" and "FIRST" are one macro. A new value is put in
  // place, which keeps the order of creation.
  EXPECT_EQ(names(), (std::vector<std::string>{"FIRST", "SECOND"}));
  EXPECT_EQ(macro_value(s, "First"), "123456789012345678901234567890");
  EXPECT_EQ(macro_value(s, "SECOND"), "");
}

// The new macro's value may be a view of an old one's, which moves as the list grows.
TEST_F(MacrosTest, SetMacroCopiesAValueTakenFromAnotherMacro) {
  for (int i = 0; i < 40; ++i) set_macro(s, "M" + std::to_string(i), "value " + std::to_string(i));
  set_macro(s, "NEW", macro_value(s, "M7"));
  EXPECT_EQ(macro_value(s, "NEW"), "value 7");
}

TEST_F(MacrosTest, RemoveMacroUnlinksOnlyThatOne) {
  set_macro(s, "A", "1");
  set_macro(s, "B", "2");
  set_macro(s, "C", "3");
  remove_macro(s, "b");
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(macro_value(s, "C"), "3");
}

TEST_F(MacrosTest, UnknownNamesEndTheRun) {
  set_macro(s, "A", "1");
  // The lookup key is already in upper case when the fault is stored, so the row shows NOSUCH.
  EXPECT_EQ(ends([&] { macro_value(s, "nosuch"); }), 1);
  EXPECT_EQ(rows(), Rows{"MACRO name not found: NOSUCH"});

  s.errors.rows.fill("");
  remove_macro(s, "A");
  EXPECT_EQ(ends([&] { remove_macro(s, "A"); }), 1);
  EXPECT_EQ(rows(), Rows{"MACRO name not found: A"});
}

TEST_F(MacrosTest, ReplaceMacrosMakesOnePass) {
  set_macro(s, "N", "250");
  set_macro(s, "DIR", "C:\\DATA");
  set_macro(s, "GREETING", "\"Hello World\"");
  set_macro(s, "A", "1");
  set_macro(s, "B", "<A><A>");
  set_macro(s, "LINENUMBER", "1,234");
  struct Case {
    std::string text;
    std::string expected;
    bool replaced;
  };
  // Inserted values are not scanned again in the same pass, so <B> stops at <A><A>. A text that is
  // just <LINENUMBER> takes a shortcut, which puts the value in but returns false, as a number
  // leaves nothing more to replace. With other text beside it, as in L<LINENUMBER>, the ordinary
  // path returns true.
  const Case cases[] = {
      {"@GENERATE,ORDERS,<N>", "@GENERATE,ORDERS,250", true},
      {"\"<DIR>\"", "\"<DIR>\"", false},
      {"<dir>\\X", "C:\\DATA\\X", true},
      {"\\\"<N>\\\"", "\\\"250\\\"", true},     // escaped quotes open nothing
      {"\"a\\\"<N>\"", "\"a\\\"<N>\"", false},  // nor close anything
      {"X=<GREETING>", "X=\"Hello World\"", true},
      {"<B>", "<A><A>", true},
      {"<N><N>", "250250", true},
      {"A>B", "A>B", false},
      {"ab\\cd<N>ef", "ab\\cd250ef", true},          // a lone backslash is ordinary
      {"x\"y<N>z\"<N>w", "x\"y<N>z\"250w", true},  // quoted runs keep their references
      {"<LINENUMBER>", "1,234", false},
      {"L<LINENUMBER>", "L1,234", true},
      {"", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    EXPECT_EQ(replace_macros(s, text), c.replaced);
    EXPECT_EQ(text, c.expected);
  }
  EXPECT_EQ(rows(), Rows{});
}

TEST_F(MacrosTest, ExpandMacrosRepeatsUntilNothingIsLeft) {
  set_macro(s, "A", "1");
  set_macro(s, "B", "<A><A>");
  set_macro(s, "C", "<B>+<B>");
  // Quotes inside a value protect what follows them in the next pass.
  set_macro(s, "Q", "\"<A>\"<A>");
  // The first pass gives <B>+<B>;"<A>"<A>, the second <A><A>+<A><A>;"<A>"1 and the third the final
  // text. A fourth finds only the quoted <A>, replaces nothing and ends the loop.
  std::string text = "<C>;<Q>";
  expand_macros(s, text);
  EXPECT_EQ(text, "11+11;\"<A>\"1");
}

TEST_F(MacrosTest, ReplaceMacrosFailures) {
  set_macro(s, "A", "x");
  // Two below the limit of 8192: two single-character values beside it fill the limit exactly,
  // which is allowed, and a third makes 8193 and fails.
  std::string long_value(8190, 'x');
  set_macro(s, "LONG", long_value);
  struct Case {
    std::string text;
    Rows rows;
  };
  const Case cases[] = {
      {"@ECHO,A<B", {"MACRO REPLACEMENT: Cannot find terminating '>'"}},
      {"@ECHO,<NOSUCH>", {"MACRO name not found: NOSUCH"}},
      {"<A><LONG><A><A>",
       {"MACRO REPLACEMENT: Command line length is too long", "Max length 8192, reached 8193"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    s.errors.rows.fill("");
    std::string text = c.text;
    EXPECT_EQ(ends([&] { replace_macros(s, text); }), 1);
    EXPECT_EQ(rows(), c.rows);
  }

  std::string full = "<A><LONG><A>";
  EXPECT_TRUE(replace_macros(s, full));
  EXPECT_EQ(full.size(), 8192u);
}

TEST_F(MacrosTest, ReportedExpansionStoresFaultsAndGoesOn) {
  set_macro(s, "A", "x");
  set_macro(s, "B", "<A><NOSUCH>");
  set_macro(s, "LONG", std::string(8190, 'x'));
  struct Case {
    std::string text;
    bool expanded;
    std::string after;  // the text as the last whole pass left it
    Rows rows;
  };
  // A pass builds its result apart from the text and copies it over only on success. For <A>+<B>
  // the first pass gives x+<A><NOSUCH>; the second replaces <A> but then fails on <NOSUCH>, so its
  // half-built result is dropped. In the last case <B> is quoted and not looked up, so its unknown
  // name does no harm.
  const Case cases[] = {
      {"<A>+<B>", false, "x+<A><NOSUCH>", {"MACRO name not found: NOSUCH"}},
      {"<a>+<nosuch>", false, "<a>+<nosuch>", {"MACRO name not found: NOSUCH"}},
      {"<A>+A<B", false, "<A>+A<B", {"MACRO REPLACEMENT: Cannot find terminating '>'"}},
      {"<A><LONG><A><A>", false, "<A><LONG><A><A>",
       {"MACRO REPLACEMENT: Command line length is too long", "Max length 8192, reached 8193"}},
      {"<A>\"<B>\"", true, "x\"<B>\"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    s.errors.rows.fill("");
    std::string text = c.text;
    bool expanded = true;
    // -1 stands for a run that was not ended, whatever faults were stored.
    EXPECT_EQ(ends([&] { expanded = expand_macros_reported(s, text); }), -1);
    EXPECT_EQ(expanded, c.expanded);
    EXPECT_EQ(text, c.after);
    EXPECT_EQ(rows(), c.rows);
  }
}

TEST_F(MacrosTest, ReplaceMacrosReportsUnbalancedQuotes) {
  s.run.active_mode = kModeTest;
  // The quote is still open when the scan is over, which is when the fault is reported. It also
  // hides <A>, so the macro needs no definition here.
  std::string text = "@ECHO,\"<A>";
  replace_macros(s, text);
  EXPECT_EQ(rows(), (Rows{" ", "Syntax error in definition file", "Syntax",
                          "Unbalanced double quotes '\"'"}));
}

TEST_F(MacrosTest, MacroCommandDefinesNormalisedValues) {
  struct Case {
    std::string command;
    std::string name;
    std::string value;
  };
  // Only the first two commas divide the command, so LIST keeps the commas of its value. The cases
  // build on each other: CUST_NO gets its 250 from the N defined by the first.
  const Case cases[] = {
      {"@MACRO, N, 250", "N", "250"},
      {"@MACRO, LIST, red,green,blue", "LIST", "RED,GREEN,BLUE"},
      {"@Macro, greeting, \"Hello World\"", "GREETING", "\"Hello World\""},
      {"@MACRO, cust_no, <N>", "CUST_NO", "250"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    carry_out(c.command);
    EXPECT_EQ(macro_value(s, c.name), c.value);
  }
  EXPECT_EQ(prepared("@GENERATE, ORDERS, <N>"), "@GENERATE,ORDERS,250");
  EXPECT_EQ(prepared("@ECHO, <Greeting>!"), "@ECHO,\"Hello World\"!");
  // Within quotes neither <N> nor the lone '<' opens a reference, so no closing '>' is missed.
  EXPECT_EQ(prepared("@ECHO, \"<N> < 300\""), "@ECHO,\"<N> < 300\"");
}

TEST_F(MacrosTest, MacroValuesAreFixedAtDefinition) {
  carry_out("@MACRO, A, 1");
  // The command is expanded before macro_command stores the value, so B holds 11 and not the
  // references to A. A direct set_macro would keep <A><A> as written.
  carry_out("@MACRO, B, <A><A>");
  carry_out("@MACRO, A, 2");
  EXPECT_EQ(macro_value(s, "B"), "11");
  EXPECT_EQ(macro_value(s, "A"), "2");
}

TEST_F(MacrosTest, MacroCommandErrors) {
  const Rows syntax = {" ", "Syntax error in definition file", "Syntax: @MACRO, name, value"};
  struct Case {
    std::string command;
    Rows rows;
  };
  // The dashes are the 8 characters of "Input : " plus the position of the fault. Without a second
  // comma that is the end of the command, 8 for @MACRO,N and 6 for @MACRO; with an empty value it
  // is the second comma, again 8.
  const Case cases[] = {
      {"@MACRO, N", {"Input : @MACRO,N", std::string(16, '-') + "^"}},
      {"@MACRO, N,", {"Input : @MACRO,N,", std::string(16, '-') + "^"}},
      {"@MACRO", {"Input : @MACRO", std::string(14, '-') + "^"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    s.errors.rows.fill("");
    EXPECT_EQ(ends([&] { carry_out(c.command); }), 1);
    Rows expected = syntax;
    expected.insert(expected.end(), c.rows.begin(), c.rows.end());
    EXPECT_EQ(rows(), expected);
  }

  // The first three fail in the check of the name, the last already while the command is expanded.
  // In each case set_macro is not reached, so the list of names is still empty at the end.
  const Case load_errors[] = {
      {"@MACRO, 9A, x", {"NAME must start with a letter", "Name: 9A"}},
      {"@MACRO, , x", {"NAME must start with a letter", "Name: "}},
      {"@MACRO, A.B, x", {"Illegal character in NAME", "Name: A.B", "-------^"}},
      {"@MACRO, A, <B>", {"MACRO name not found: B"}},
  };
  for (const Case& c : load_errors) {
    SCOPED_TRACE(c.command);
    s.errors.rows.fill("");
    EXPECT_EQ(ends([&] { carry_out(c.command); }), 1);
    EXPECT_EQ(rows(), c.rows);
  }
  EXPECT_EQ(names(), std::vector<std::string>{});
}

TEST_F(MacrosTest, MacroOutCommand) {
  // Brings in the built-in macros, which the VERSION case below needs.
  start();
  carry_out("@MACRO, A, 1");
  carry_out("@MACRO OUT, a");
  EXPECT_EQ(ends([&] { carry_out("@MACRO OUT, A"); }), 1);
  EXPECT_EQ(rows(), Rows{"MACRO name not found: A"});

  // Built-in macros can be removed too; the name is not checked against the name rules.
  carry_out("@MACRO OUT, VERSION");
  EXPECT_EQ(ends([&] { macro_value(s, "VERSION"); }), 1);
  s.errors.rows.fill("");
  EXPECT_EQ(ends([&] { carry_out("@MACRO OUT, 9A"); }), 1);
  EXPECT_EQ(rows(), Rows{"MACRO name not found: 9A"});
}

TEST_F(MacrosTest, MacroOutCommandTakesOneName) {
  set_macro(s, "A", "1");
  EXPECT_EQ(ends([&] { carry_out("@MACRO OUT, A, B"); }), 1);
  // The second comma of @MACROOUT,A,B is at position 11, and the 8 characters of "Input : " bring
  // the caret to 19.
  EXPECT_EQ(rows(), (Rows{" ", "Syntax error in definition file", "Syntax: @MACRO OUT, name",
                          "Input : @MACROOUT,A,B", std::string(19, '-') + "^"}));
  // The extra name is found before remove_macro is called, so A is still there.
  EXPECT_EQ(macro_value(s, "A"), "1");
}

}  // namespace
}  // namespace synthor
