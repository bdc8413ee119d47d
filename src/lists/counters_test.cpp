/*
 * Feeds command texts to count_command and countset_command and compares the records, the error
 * rows and the status output with what is expected. The table-driven tests run their cases on one
 * shared state, so they clear what a case leaves behind or look only at what it added. Commands
 * that must stop loading run inside ends, which gives back the level the run ended with. The
 * fixture supplies a definition file position and one choice list, which the expected rows and the
 * LIST cases rely on.
 */
#include "lists/counters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file_state.h"
#include "core/status_state.h"
#include "core/text.h"
#include "datatypes/count_type.h"
#include "fixture.h"
#include "lists/choice_lists.h"

namespace synthor {
namespace {

using Rows = std::vector<std::string>;

constexpr const char* kCountSyntax = "@COUNT, name ,NUMBER | LIST;name, initial[, min, max]";
constexpr const char* kCountSetSyntax =
    "@COUNTSET, name , count;parms | literal [ & count | literal]";

class CountersTest : public testing::SynthorTest {
 protected:
  void SetUp() override {
    start();
    definition.name = "C:\\WORK\\COUNT.DEF";
    definition.command_start_line = 4;
    s.files.current_input = &definition;
    auto colours = std::make_unique<CHOICE_DEF>();
    colours->name = "COLOURS";
    for (const char* value : {"RED", "GREEN", "BLUE"}) colours->values.push_back({value, 0});
    // Set by hand, because the count is a field of its own; it gives LIST;COLOURS counters the
    // range 1 to 3.
    colours->value_count = 3;
    s.lists.choices.push_back(std::move(colours));
  }
  // The state outlives definition, which is a member of this class, so the pointer must not be
  // left behind.
  void TearDown() override { s.files.current_input = nullptr; }

  // A command as the loader hands it over: normalised.
  std::string normalised(std::string text) {
    // Upper-cases and drops blanks outside quotes, so "@COUNT, seq, NUMBER" becomes
    // "@COUNT,SEQ,NUMBER", while a quoted "x" stays as it is.
    normalise_text(s, text, kNormaliseCutComment);
    return text;
  }
  void count(const std::string& command) { count_command(s, normalised(command)); }
  // Uses the real check of the COUNT type, so its messages and its stepping of counters show up in
  // these tests.
  void countset(const std::string& command) {
    countset_command(s, normalised(command), check_counter_element);
  }

  Rows with_context(const Rows& messages) const {
    Rows expected = {"File Name  : C:\\WORK\\COUNT.DEF", "Line Number: 4", " "};
    expected.insert(expected.end(), messages.begin(), messages.end());
    return expected;
  }
  // The rows of a syntax error showing `syntax` and `input`, after `before`.
  Rows syntax_rows(const Rows& before, const std::string& syntax, const std::string& input,
                   int column) const {
    Rows expected = before;
    expected.push_back(" ");
    expected.push_back("Syntax error in definition file");
    for (const std::string& row : with_context({})) expected.push_back(row);
    expected.push_back("Syntax: " + syntax);
    expected.push_back("Input : " + input);
    // The 8 is the length of "Input : " and the column counts from 0: column 11 of
    // "@COUNT,SEQ,NUMBER" gives 19 dashes and a caret under the N of NUMBER. Column 0 means no
    // pointer row.
    if (column != 0) expected.push_back(std::string(column + 8, '-') + "^");
    return expected;
  }

  FILE_DEF definition;
};

TEST_F(CountersTest, CountLoads) {
  struct Case {
    std::string command;
    std::string name;
    int32_t initial, minimum, maximum;
    char kind;
    bool listed;
  };
  // The third case spans the whole int32_t range with the initial value sitting on the maximum,
  // which is allowed. In the LIST cases the bounds come from the three values of COLOURS.
  const Case cases[] = {
      {"@COUNT, seq, NUMBER, 1, 1, 999", "SEQ", 1, 1, 999, 'N', false},
      {"@COUNT, down, number, -5, -10, 10", "DOWN", -5, -10, 10, 'N', false},
      {"@COUNT, top, NUMBER, 2147483647, -2147483648, 2147483647", "TOP", 2147483647, -2147483648,
       2147483647, 'N', false},
      {"@COUNT, c, list;colours, 2", "C", 2, 1, 3, 'L', true},
      {"@COUNT, d, LIST;COLOURS, 3, 7, 9", "D", 3, 1, 3, 'L', true},  // min and max ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    count(c.command);
    COUNT_DEF* counter = find_counter(s, c.name);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter, s.lists.counters.back().get());
    EXPECT_EQ(counter->initial, c.initial);
    EXPECT_EQ(counter->current, c.initial);
    EXPECT_EQ(counter->minimum, c.minimum);
    EXPECT_EQ(counter->maximum, c.maximum);
    EXPECT_EQ(counter->kind, c.kind);
    EXPECT_EQ(counter->list, c.listed ? s.lists.choices[0].get() : nullptr);
  }
  EXPECT_EQ(rows(), Rows{});
  EXPECT_EQ(host.captured_output(), "") << "no listing without COUNTNAME";
}

TEST_F(CountersTest, CountFailures) {
  struct Case {
    std::string command;
    Rows expected;
  };
  // The first case leaves out both bounds, which then read as 0 and count as equal. LIST needs its
  // semicolon to be a known type, and a number may not carry a plus sign. Values are padded to
  // nine characters but not cut: -2,147,483,647 takes fourteen, 1,234,567 exactly nine. For too
  // many parameters the pointer stands at the last one that fits, the 3 at column 22.
  const Case cases[] = {
      {"@COUNT, seq, NUMBER, 5", with_context({"@COUNT minimum value is equal to maximum value",
                                               "    MIN:         0", "    MAX:         0"})},
      {"@COUNT, seq, NUMBER, 0, 10, 1",
       with_context({"@COUNT minimum value is greater than maximum value", "    MIN:        10",
                     "    MAX:         1"})},
      {"@COUNT, seq, NUMBER, 20, 1, 10",
       with_context({"Initial @COUNT value is not within MIN MAX bounds", "    MIN:         1",
                     "    MAX:        10", "Initial:        20"})},
      {"@COUNT, seq, NUMBER, -1500, -1000, -2000",
       with_context({"@COUNT minimum value is greater than maximum value", "    MIN:    -1,000",
                     "    MAX:    -2,000"})},
      {"@COUNT, seq, NUMBER, -2147483648, -2147483647, 1234567",
       with_context({"Initial @COUNT value is not within MIN MAX bounds", "    MIN: -2,147,483,647",
                     "    MAX: 1,234,567", "Initial: -2,147,483,648"})},
      {"@COUNT, c, LIST;colours, 4",
       with_context({"Initial @COUNT value is not within MIN MAX bounds", "    MIN:         1",
                     "    MAX:         3", "Initial:         4"})},
      {"@COUNT, c, LIST;colours, 0",
       with_context({"Initial @COUNT value is not within MIN MAX bounds", "    MIN:         1",
                     "    MAX:         3", "Initial:         0"})},
      {"@COUNT, c, LIST;nosuch, 1",
       with_context({"Unknown CHOICE list in @COUNT definition: NOSUCH"})},
      {"@COUNT, c, LIST;, 1", with_context({"Unknown CHOICE list in @COUNT definition: "})},
      {"@COUNT, c, DATE, 1, 1, 2", syntax_rows({}, kCountSyntax, "Unknown @COUNT type: DATE", 0)},
      {"@COUNT, c, LIST, 1, 1, 2", syntax_rows({}, kCountSyntax, "Unknown @COUNT type: LIST", 0)},
      {"@COUNT, 1x, NUMBER, 1, 1, 2", with_context({"NAME must start with a letter", "Name: 1X"})},
      {"@COUNT, seq, NUMBER",
       syntax_rows({"Not enough parameters"}, kCountSyntax, "@COUNT,SEQ,NUMBER", 11)},
      {"@COUNT, seq, NUMBER, 1, 2, 3, 4",
       syntax_rows({"Too many parameters"}, kCountSyntax, "@COUNT,SEQ,NUMBER,1,2,3,4", 22)},
      {"@COUNT, seq, NUMBER, 1x",
       syntax_rows({"Expecting a NUMBER"}, kCountSyntax, "@COUNT,SEQ,NUMBER,1X", 18)},
      {"@COUNT, seq, NUMBER, 1, +1, 5",
       syntax_rows({"Expecting a NUMBER"}, kCountSyntax, "@COUNT,SEQ,NUMBER,1,+1,5", 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    s.errors.rows.fill("");
    EXPECT_EQ(ends([&] { count(c.command); }), 1);
    EXPECT_EQ(rows(), c.expected);
    // count_command appends its record before the later checks, so a failed SEQ would make the
    // next case a duplicate name.
    s.lists.counters.clear();  // the run has ended; the next case loads afresh
  }
}

TEST_F(CountersTest, CountNameOnlyOnce) {
  count("@COUNT, seq, NUMBER, 1, 1, 9");
  // "Seq" is upper-cased first. The name test comes before the type is looked at and before a
  // record is appended, so the list still holds one counter.
  EXPECT_EQ(ends([&] { count("@COUNT, Seq, LIST;COLOURS, 1"); }), 1);
  EXPECT_EQ(rows(), with_context({"COUNT name already defined: SEQ"}));
  EXPECT_EQ(s.lists.counters.size(), 1u);
}

TEST_F(CountersTest, CountListing) {
  s.status.settings[kValueList] = 128;  // COUNTNAME
  struct Case {
    std::string command;
    std::string listing;
  };
  const Case cases[] = {
      {"@COUNT, seq, NUMBER, 1, 1, 999",
       "Counter Name: SEQ\n"
       "        Type: Numeric\n"
       "       Value:         1\n"
       "         Min:         1\n"
       "         Max:       999\n"},
      {"@COUNT, c, LIST;colours, 2",
       "Counter Name: C\n"
       "        Type: Choice List - COLOURS\n"
       "       Value:         2\n"
       "         Min:         1\n"
       "         Max:         3\n"},
      {"@COUNT, big, NUMBER, -1234567, -2147483648, 2147483647",
       "Counter Name: BIG\n"
       "        Type: Numeric\n"
       "       Value: -1,234,567\n"
       "         Min: -2,147,483,648\n"
       "         Max: 2,147,483,647\n"},
      {"@COUNT, small, NUMBER, -5, -10, 0",
       "Counter Name: SMALL\n"
       "        Type: Numeric\n"
       "       Value:        -5\n"
       "         Min:       -10\n"
       "         Max:         0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Output piles up over the cases; only the part added after this point is compared.
    std::string before = host.captured_output();
    uint32_t lines = s.files.status_channel->line_count;
    count(c.command);
    EXPECT_EQ(host.captured_output().substr(before.size()), c.listing);
    EXPECT_EQ(s.files.status_channel->line_count, lines + 5);
  }
}

TEST_F(CountersTest, ShowAllListsCountersAndSets) {
  s.status.settings[kShowAll] = -1;
  count("@COUNT, c1, NUMBER, 1, 1, 3");
  countset("@COUNTSET, one, 2;C1;N;Z;1");
  EXPECT_EQ(host.captured_output(),
            "Counter Name: C1\n"
            "        Type: Numeric\n"
            "       Value:         1\n"
            "         Min:         1\n"
            "         Max:         3\n"
            "Counter Set Name: ONE\n"
            "   Process Order\n"
            "      1) Counter: 2;C1;N;Z;1\n"
            "    Output Order\n"
            "      1) Counter: 2;C1;N;Z;1\n");
}

TEST_F(CountersTest, CountSetOrdersAndListing) {
  count("@COUNT, c1, NUMBER, 1, 1, 3");
  count("@COUNT, c2, NUMBER, 1, 1, 3");
  // Switched on after both counters have loaded, so that only the set is listed.
  s.status.settings[kValueList] = 128;
  uint32_t lines = s.files.status_channel->line_count;
  countset("@COUNTSET, part, \"A-\" & 3;C1;N;Z;1 & \"/\" & 2;C2;N;Z;1");
  ASSERT_EQ(s.lists.countsets.size(), 1u);
  COUNTSET_DEF& set = *s.lists.countsets[0];
  EXPECT_EQ(&set, find_countset(s, "PART"));
  // Process order shows just the counters, last written first; output order numbers from 1 again
  // and shows all four elements.
  EXPECT_EQ(host.captured_output(),
            "Counter Set Name: PART\n"
            "   Process Order\n"
            "      1) Counter: 2;C2;N;Z;1\n"
            "      2) Counter: 3;C1;N;Z;1\n"
            "    Output Order\n"
            "      1)    Text: \"A-\"\n"
            "      2) Counter: 3;C1;N;Z;1\n"
            "      3)    Text: \"/\"\n"
            "      4) Counter: 2;C2;N;Z;1\n");
  // Name, two headings, two counters in process order and four elements: 1 + 2 + 2 + 4 = 9.
  EXPECT_EQ(s.files.status_channel->line_count, lines + 9);
  EXPECT_EQ(rows(), Rows{});
  // The check of each counter element stepped its counter; the driver resets them later.
  EXPECT_EQ(find_counter(s, "C1")->current, 2);
  EXPECT_EQ(find_counter(s, "C2")->current, 2);
  reset_counters(s);
  EXPECT_EQ(find_counter(s, "C1")->current, 1);
  EXPECT_EQ(find_counter(s, "C2")->current, 1);
}

TEST_F(CountersTest, CountSetElements) {
  count("@COUNT, c1, NUMBER, 1, 1, 3");
  struct Case {
    std::string command;
    std::vector<std::pair<char, std::string>> elements;  // output order
    std::vector<size_t> process_order;
  };
  // Case a ends in an & that adds no element; its counter has index 1 because the text holds index
  // 0. Case b keeps the & inside quotes, turns an escaped quote into a plain one and has no
  // counter, so its process order is empty. Case c leaves the size and the fourth part empty,
  // which still makes five parts, and its two counters are processed as 1, 0.
  const Case cases[] = {
      {"@COUNTSET, a, \"x\" & 3;C1;N;Z;1 &", {{'T', "x"}, {'C', "3;C1;N;Z;1"}}, {1}},
      {"@COUNTSET, b, \"A&B\" & \"say \\\"hi\\\"\"", {{'T', "A&B"}, {'T', "say \"hi\""}}, {}},
      {"@COUNTSET, c, ;c1;n;;1 & 3;C1;N;Z;-1 & \"\\\\\"",
       {{'C', ";C1;N;;1"}, {'C', "3;C1;N;Z;-1"}, {'T', "\\"}},
       {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    countset(c.command);
    const COUNTSET_DEF& set = *s.lists.countsets.back();
    std::vector<std::pair<char, std::string>> elements;
    for (const COUNTSET_VAL_DEF& element : set.elements) {
      elements.emplace_back(element.kind, element.text);
      EXPECT_EQ(element.count != nullptr, element.kind == 'C');
    }
    EXPECT_EQ(elements, c.elements);
    EXPECT_EQ(set.process_order, c.process_order);
  }
  EXPECT_EQ(rows(), Rows{});
}

TEST_F(CountersTest, CountSetFailures) {
  count("@COUNT, c1, NUMBER, 1, 1, 3");
  // Takes the name TAKEN for the duplicate case and stays as the first set throughout.
  countset("@COUNTSET, taken, 3;C1;N;Z;1");
  // Syntax text of the COUNT type, shown when the check itself fails. Those rows put "COUNT;" in
  // front of the element, which shifts the columns by 6: the X of 3;C1;N;Z;X moves from 9 to 15.
  const char* count_syntax = "COUNT; [size] ; name ; type [; [ S | Z ] [;inc # ] ]";
  const Rows incomplete = with_context({"Must use complete COUNT sytax in @COUNTSET command"});
  struct Case {
    std::string command;
    Rows expected;
  };
  // The incomplete cases have too few or too many parts; with "&&" it is the empty element in
  // between that falls short. Literal errors show just the element as input, not the whole
  // command, because countset_command passes only that to syntax_error. An empty literal is
  // refused, with the pointer just behind its quotes.
  const Case cases[] = {
      {"@COUNTSET, s, \"A-\" & 3;C1;N;Z", incomplete},
      {"@COUNTSET, s, 3;C1;N;Z;1;2", incomplete},
      {"@COUNTSET, s, 3;C1;N;Z;", incomplete},  // a trailing ";" adds no part
      {"@COUNTSET, s, 3;C1;N;Z;1 && \"x\"", incomplete},
      {"@COUNTSET, s, C1", incomplete},
      {"@COUNTSET, s, \"A\"x & 3;C1;N;Z;1",
       syntax_rows({"Missing delimiter: &"}, kCountSetSyntax, "\"A\"X", 3)},
      {"@COUNTSET, s, \"\"", syntax_rows({"Missing delimiter: &"}, kCountSetSyntax, "\"\"", 2)},
      {"@COUNTSET, s, 3;C1;N;Z;x",
       syntax_rows({"Expecting a NUMBER"}, count_syntax, "COUNT;3;C1;N;Z;X", 15)},
      {"@COUNTSET, s, 3;C1;NN;Z;1",
       syntax_rows({"Expecting an single CHARACTER"}, count_syntax, "COUNT;3;C1;NN;Z;1", 11)},
      {"@COUNTSET, s, 3;;N;Z;1",
       syntax_rows({"Not enough parameters"}, count_syntax, "COUNT;3;;N;Z;1", 0)},
      {"@COUNTSET, taken, \"x\"", with_context({"COUNT SET name already defined: TAKEN"})},
      {"@COUNTSET, s_1-, \"x\"",
       with_context({"Illegal character in NAME", "Name: S_1-", "---------^"})},
      {"@COUNTSET, s", syntax_rows({"Not enough parameters"}, kCountSetSyntax, "@COUNTSET,S", 10)},
      {"@COUNTSET, s, \"a\", \"b\"",
       syntax_rows({"Too many parameters"}, kCountSetSyntax, "@COUNTSET,S,\"a\",\"b\"", 12)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    s.errors.rows.fill("");
    EXPECT_EQ(ends([&] { countset(c.command); }), 1);
    EXPECT_EQ(rows(), c.expected);
    // Keeps TAKEN and drops a set that a failing case had already appended.
    s.lists.countsets.resize(1);  // the run has ended; the next case loads afresh
  }
}

TEST_F(CountersTest, CountSetKeepsACounterThatIsDeclaredLater) {
  // No C9 exists, so the check reports it, yet the run goes on and both elements are stored.
  countset("@COUNTSET, later, \"N\" & 2;C9;N;Z;1");
  EXPECT_EQ(rows(), Rows{"COUNT name not found: C9"}) << "the message stays, loading goes on";
  // The check works with a syntax text of its own, so this shows that the set's text is back
  // afterwards.
  EXPECT_EQ(s.errors.syntax_message, kCountSetSyntax);
  ASSERT_NE(find_countset(s, "LATER"), nullptr);
  EXPECT_EQ(find_countset(s, "LATER")->elements.size(), 2u);
}

TEST_F(CountersTest, CountSetCheckFailureOfAFoundCounterIsNotActedOn) {
  count("@COUNT, c1, NUMBER, 1, 1, 3");
  // C1 exists, but X is no number type. countset_command stores the check's result without testing
  // it, so the message stands and the set is kept.
  countset("@COUNTSET, odd, 2;C1;X;Z;1");
  EXPECT_EQ(rows(), Rows{"Unknown number type: X"});
  EXPECT_EQ(s.lists.countsets.size(), 1u);
}

TEST_F(CountersTest, ResetSetsEveryCounterToItsInitialValue) {
  count("@COUNT, a, NUMBER, 5, 1, 9");
  count("@COUNT, b, LIST;COLOURS, 2");
  s.lists.counters[0]->current = 9;
  s.lists.counters[1]->current = 3;
  reset_counters(s);
  EXPECT_EQ(s.lists.counters[0]->current, 5);
  EXPECT_EQ(s.lists.counters[1]->current, 2);
}

TEST_F(CountersTest, OutOfMemoryForARecord) {
  struct Case {
    const char* kind;
    void (*command)(Synthor&, const std::string&);
    const char* text;
    size_t size;
  };
  // Captures nothing, so it converts to the two-parameter function pointer in Case while adding
  // the check that countset_command needs.
  auto countset_of = [](Synthor& s, const std::string& text) {
    countset_command(s, text, check_counter_element);
  };
  // Written in normalised form, as these texts go straight to the commands. An element is
  // requested only after its set record, so the third case gets through COUNTSET_DEF first.
  const Case cases[] = {
      {"COUNT_DEF", count_command, "@COUNT,A,NUMBER,1,1,2", sizeof(COUNT_DEF)},
      {"COUNTSET_DEF", countset_of, "@COUNTSET,A,\"x\"", sizeof(COUNTSET_DEF)},
      {"COUNTSET_VAL_DEF", countset_of, "@COUNTSET,B,\"x\"", sizeof(COUNTSET_VAL_DEF)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    s.errors.rows.fill("");
    host.fail_allocation(c.kind);
    // Running out of memory ends with level 2, where the load errors above end with 1.
    EXPECT_EQ(ends([&] { c.command(s, c.text); }), 2);
    ASSERT_EQ(rows().size(), 4u);
    EXPECT_EQ(rows()[3],
              "Tried to allocate " + std::string(c.kind) + " (" + std::to_string(c.size) + ")");
  }
}

}  // namespace
}  // namespace synthor
