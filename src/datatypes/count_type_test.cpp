/*
 * Tests counter stepping and the COUNT and COUNTSET types built on it, first on bare counters and
 * then through field data requests. The stepping tests compare the closed-form result with a plain
 * unit-step loop, and with worked constants where such a loop would take too long. The request
 * tests run on a fixture whose counters are shared, mutable state: value and check requests move
 * them, so tests call reset_counters where a known start matters. The COUNTSET tests add a
 * declared set on top, in which a counter that wraps carries into the element to its left.
 */
#include "datatypes/count_type.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "core/text.h"
#include "datatypes/datatype_state.h"
#include "datatypes/registry.h"
#include "fixture.h"
#include "lists/choice_lists.h"
#include "lists/counters.h"

namespace synthor {
namespace {

using Rows = std::vector<std::string>;

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
// Requests and use_counts number the types from 0, while the kind of a specification element is
// one higher, hence the subtraction here and the plain kCountType where an element's kind is
// compared.
constexpr int kCount = kCountType - 1;
constexpr int kCountSet = kCountSetType - 1;
constexpr const char* kCountSyntax = "COUNT; [size] ; name ; type [; [ S | Z ] [;inc # ] ]";
constexpr const char* kCountSetSyntax = "COUNTSET; [size] ; name [;INC ]";

// The initial value is set along with the current one because reset_counters goes back to it;
// without it the tests that reset between cases would not start from the value given here.
COUNT_DEF counter_at(int32_t minimum, int32_t maximum, int32_t current) {
  COUNT_DEF counter;
  counter.minimum = minimum;
  counter.maximum = maximum;
  counter.current = current;
  counter.initial = current;
  counter.kind = 'N';
  return counter;
}

// Stepping as |increment| unit steps, in 64 bits so that no step overflows.
bool unit_steps(COUNT_DEF& counter, int32_t increment) {
  bool wrapped = false;
  int64_t value = counter.current;
  // The increment is widened before it is negated, since the negative of the smallest 32-bit
  // number does not fit in 32 bits.
  for (int64_t i = 0; i < (increment < 0 ? -int64_t{increment} : increment); ++i) {
    value += increment > 0 ? 1 : -1;
    // Crossing an end lands on the opposite end and uses up the step: in 1..3, one step up from 3
    // gives 1, not 2.
    if (value > counter.maximum) {
      value = counter.minimum;
      wrapped = true;
    } else if (value < counter.minimum) {
      value = counter.maximum;
      wrapped = true;
    }
  }
  counter.current = static_cast<int32_t>(value);
  return wrapped;
}

TEST(StepCounter, SameAsUnitSteps) {
  struct Range {
    int32_t minimum, maximum;
  };
  // The ranges touch both ends of the 32-bit numbers, where current + increment would overflow in
  // 32 bits. The full range has 2^32 values, so even its size does not fit in 32 bits.
  const Range ranges[] = {{1, 3},       {1, 2},           {-5, 5},
                          {0, 9},       {kMax - 2, kMax}, {kMin, kMin + 2},
                          {kMin, kMax}, {-1, 0},          {kMax - 1000, kMax}};
  // The increments stay near 100000 in size because the reference takes them one by one; larger
  // ones are left to the table of the next test.
  const int32_t increments[] = {0,  1,   -1, 2,   -2,    3,    -3,    4,      5,     -5,
                                10, -10, 11, 999, -1001, 2002, -2003, 100003, -99991};
  for (const Range& range : ranges) {
    // The sum is made in 64 bits, as the two ends of a range next to the largest number would
    // overflow. All ranges hold at least two values, so minimum + 1 and maximum - 1 are valid
    // starts.
    int64_t middle = (int64_t{range.minimum} + range.maximum) / 2;
    for (int64_t start : {int64_t{range.minimum}, int64_t{range.minimum} + 1, middle,
                          int64_t{range.maximum} - 1, int64_t{range.maximum}}) {
      for (int32_t increment : increments) {
        SCOPED_TRACE(std::to_string(range.minimum) + ".." + std::to_string(range.maximum) +
                     " from " + std::to_string(start) + " by " + std::to_string(increment));
        COUNT_DEF stepped = counter_at(range.minimum, range.maximum, static_cast<int32_t>(start));
        // The copy is taken before the step, so that both ways of stepping begin at the same
        // value.
        COUNT_DEF reference = stepped;
        bool wrapped = step_counter(stepped, increment);
        EXPECT_EQ(wrapped, unit_steps(reference, increment));
        EXPECT_EQ(stepped.current, reference.current);
      }
    }
  }
}

TEST(StepCounter, IncrementsTooLargeToStepOneByOne) {
  struct Case {
    int32_t minimum, maximum, current, increment;
    int32_t expected;
    bool wrapped;
  };
  // The expected values follow from the offset within the range. For -1000000000..1000000000,
  // which has 2000000001 values, the top has offset 2000000000; adding 2147483647 gives
  // 4147483647, which leaves 147483645 after two full rounds, and so the value -852516355. From 3
  // in 1..3, five steps visit 1, 2, 3, 1, 2.
  const Case cases[] = {
      {1, 3, 3, 5, 2, true},
      {kMin, kMax, kMax, 1, kMin, true},  // the step past the largest number wraps to MIN
      {kMin, kMax, kMin, -1, kMax, true},
      {kMin, kMax, 0, kMax, kMax, false},
      {kMin, kMax, 1, kMax, kMin, true},
      {kMin, kMax, 0, kMin, kMin, false},
      {kMin, kMax, -1, kMin, kMax, true},
      {kMin, kMax, kMax, kMin, -1, false},
      {0, 9, 0, kMax, 7, true},  // 2147483647 mod 10
      {0, 9, 0, kMin, 2, true},  // -2147483648 mod 10 is -8
      {0, 9, 9, kMin, 1, true},
      {kMax - 1, kMax, kMax, kMax, kMax - 1, true},
      {-1000000000, 1000000000, 1000000000, kMax, -852516355, true},
      {-1000000000, 1000000000, -1000000000, kMin, 852516354, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.minimum) + ".." + std::to_string(c.maximum) + " from " +
                 std::to_string(c.current) + " by " + std::to_string(c.increment));
    COUNT_DEF counter = counter_at(c.minimum, c.maximum, c.current);
    EXPECT_EQ(step_counter(counter, c.increment), c.wrapped);
    EXPECT_EQ(counter.current, c.expected);
  }
}

// Fixture with three number counters and one list counter, all starting at 1. Outside TEST mode an
// error may end the run, which ends() catches; after test_mode() a failing request answers "e2"
// instead.
class CountTypeTest : public testing::SynthorTest {
 protected:
  void SetUp() override {
    start();
    auto sizes = std::make_unique<CHOICE_DEF>();
    sizes->name = "SIZES";
    for (const char* value : {"S", "M", "L"}) sizes->values.push_back({value, 0});
    // The count is kept beside the vector and has to match the number of values pushed, as does
    // the maximum of L1 below, which numbers the choices from 1: S, M, L.
    sizes->value_count = 3;
    s.lists.choices.push_back(std::move(sizes));
    add_counter("C1", 1, 3, 1);
    add_counter("C2", 1, 3, 1);
    add_counter("C3", 1, 20, 1);
    COUNT_DEF& list = add_counter("L1", 1, 3, 1);
    list.kind = 'L';
    // A plain pointer to a list owned by s.lists; the list object stays where it is when the
    // vector of owners grows.
    list.list = s.lists.choices[0].get();
  }

  // The reference returned stays valid when more counters are added, because the vector holds
  // pointers to the counters and not the counters themselves.
  COUNT_DEF& add_counter(const std::string& name, int32_t minimum, int32_t maximum,
                         int32_t initial) {
    auto counter = std::make_unique<COUNT_DEF>(counter_at(minimum, maximum, initial));
    counter->name = name;
    s.lists.counters.push_back(std::move(counter));
    return *s.lists.counters.back();
  }
  // Declares a set as a definition file line would. Checking its counter elements steps the
  // counters, so a test that depends on the starting values must reset them afterwards.
  void countset(std::string command) {
    normalise_text(s, command, kNormaliseCutComment);
    countset_command(s, command, check_counter_element);
  }
  // The answers of `times` requests of one kind to a type.
  std::vector<std::string> answers(int type, const std::string& params, int request, int times,
                                   int length = 20) {
    std::vector<std::string> out;
    for (int i = 0; i < times; ++i) {
      // The answer is copied at once, since the shared state holds just the answer of the last
      // text request and the next one replaces it.
      out.emplace_back(field_data_request(s, type, params, request, length));
    }
    return out;
  }
  void test_mode() { s.run.active_mode = kModeTest; }
  // The rows of a syntax error in TEST mode on `input`, after `before`.
  static Rows syntax_rows(const Rows& before, const std::string& syntax, const std::string& input,
                          int column) {
    Rows expected = before;
    expected.push_back(" ");
    expected.push_back("Syntax error in definition file");
    expected.push_back("Syntax: " + syntax);
    expected.push_back("Input : " + input);
    // The 8 is the length of "Input : ", which puts the caret under the zero-based column of the
    // input. For "COUNT;;C1" and column 7 there are 15 dashes and the caret stands under the C.
    // Column 0 means that no caret row is expected.
    if (column != 0) expected.push_back(std::string(column + 8, '-') + "^");
    return expected;
  }
};

TEST_F(CountTypeTest, CountValues) {
  struct Case {
    std::string params;
    std::vector<std::string> values;
    int length = 20;
  };
  // Parameters are size, name, number type, fill and increment. An increment of 5 on 1..3 equals a
  // step of -1, so 1 gives 3. Type T writes letters counted from A as 0, so the values 2, 3, 1
  // become C, D, B. H writes 20 as 14, and B writes 2 as 10 before the fill.
  const Case cases[] = {
      {";C1;N;;1", {"2", "3", "1", "2"}},  // the step comes before the value
      {";C1;N", {"1", "1", "1"}},
      {";C1;N;;-1", {"3", "2", "1", "3"}},
      {";C1;N;;5", {"3", "2", "1", "3"}},
      {";C1;N;;0", {"1", "1"}},
      {";C1;N;;-", {"1", "1"}},  // a lone "-" is the number 0
      {"3;C1;N;Z;1", {"002", "003", "001"}},
      {"3;C1;N;S;1", {"  2", "  3", "  1"}},
      {"2;C3;H;Z;1", {"02", "03", "04", "05", "06", "07", "08", "09", "0A", "0B",
                      "0C", "0D", "0E", "0F", "10", "11", "12", "13", "14", "01"}},
      {"4;C1;B;Z;1", {"0010", "0011", "0001"}},
      {";C1;T;;1", {"C", "D", "B"}},
      {"2;C1;T;Z;1", {"AC", "AD", "AB"}},
      {";L1;N;;1", {"M", "L", "S", "M"}},  // the type letter is required but not used
      {";L1;X;Q;-1", {"L", "M", "S"}},
      {"1;L1;N", {"S"}},
      {"1;C3;N;Z;12", {"1", "5", "1"}},  // 13, 25 -> 5, 17 cut at the size 1
      {";C1;N;Z", {"00001"}, 5},         // without a size the caller's length is the width
      {";C1;N;S", {std::string(255, ' ')}, 2047},  // filled to 2047, then cut at 255
      {"-1;C1;N;Z;1", {"", ""}},                   // a negative width gives the empty value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    // The cases share their counters, so without the reset a case would go on from where the one
    // before it stopped.
    reset_counters(s);
    EXPECT_EQ(answers(kCount, c.params, kValue, static_cast<int>(c.values.size()), c.length),
              c.values);
  }
  EXPECT_EQ(rows(), Rows{});
}

// A check runs the same step as a value request, so two checks by 1 take C1 from 1 to 3. A size
// request answers the size as written, or -1 when it is left out, and does not move the counter.
TEST_F(CountTypeTest, CountCheckStepsAndSizeDoesNot) {
  COUNT_DEF& c1 = *find_counter(s, "C1");
  EXPECT_EQ(answers(kCount, "4;C1;N;Z;1", kSize, 2), (std::vector<std::string>{"4", "4"}));
  EXPECT_EQ(c1.current, 1);
  EXPECT_EQ(answers(kCount, ";C1;N;Z;1", kSize, 1), std::vector<std::string>{"-1"});
  EXPECT_EQ(c1.current, 1);
  EXPECT_EQ(answers(kCount, "4;C1;N;Z;1", kCheck, 2), (std::vector<std::string>{"e0", "e0"}));
  EXPECT_EQ(c1.current, 3);
  EXPECT_EQ(answers(kCount, "-3;C1;N", kSize, 1), std::vector<std::string>{"-3"});
}

TEST_F(CountTypeTest, WrapFlag) {
  struct Case {
    std::string params;
    int request;
    std::vector<bool> wraps;
  };
  // The flag tells of passing an end, not of a changed value: by 3 on 1..3 the counter returns to
  // 1 and the flag is set. L1 by 2 goes 1, 3, 2, 1, where the first step stays inside the range
  // and the next two wrap.
  const Case cases[] = {
      {";C1;N;;1", kValue, {false, false, true, false, false}},
      {";C1;N;;-1", kValue, {true, false, false, true}},
      {";C1;N;;3", kValue, {true, true}},
      {";C1;N;;7", kCheck, {true, true}},
      {";C1;N;;1", kSize, {false, false}},
      {";L1;N;;2", kValue, {false, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    reset_counters(s);
    std::vector<bool> wraps;
    for (size_t i = 0; i < c.wraps.size(); ++i) {
      // Set before the request, so that a false afterwards proves that the request cleared it, a
      // size request included.
      s.datatypes.wrap = true;
      field_data_request(s, kCount, c.params, c.request, 20);
      wraps.push_back(s.datatypes.wrap);
    }
    EXPECT_EQ(wraps, c.wraps);
  }
}

TEST_F(CountTypeTest, CountFailures) {
  test_mode();
  struct Case {
    std::string params;
    Rows expected;
    bool found = false;  // a request that finds its counter clears the wrap flag
  };
  const Case cases[] = {
      {";NOSUCH;N", {"COUNT name not found: NOSUCH"}},
      {";c1;N", {"COUNT name not found: c1"}},
      {";C1;X", {"Unknown number type: X"}, true},
      {";C1;N;Q", {"Fill must be 'S' or 'Z', found: Q"}, true},
      {";C1", syntax_rows({"Not enough parameters"}, kCountSyntax, "COUNT;;C1", 7)},
      {"", syntax_rows({"Not enough parameters"}, kCountSyntax, "COUNT;", 0)},
      {";C1;NN", syntax_rows({"Expecting an single CHARACTER"}, kCountSyntax, "COUNT;;C1;NN", 10)},
      {";C1;N;ZZ",
       syntax_rows({"Expecting an single CHARACTER"}, kCountSyntax, "COUNT;;C1;N;ZZ", 12)},
      {";C1;N;Z;X", syntax_rows({"Expecting a NUMBER"}, kCountSyntax, "COUNT;;C1;N;Z;X", 14)},
      {"X;C1;N", syntax_rows({"Expecting a NUMBER"}, kCountSyntax, "COUNT;X;C1;N", 6)},
      {"1;C1;N;Z;1;2",
       syntax_rows({"Too many parameters"}, kCountSyntax, "COUNT;1;C1;N;Z;1;2", 15)},
  };
  // The three kinds of request parse and look up alike, so a failure gives the same rows and the
  // same "e2" for a size as for a value.
  for (int request : {kCheck, kValue, kSize}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.params + " request " + std::to_string(request));
      s.errors.rows.fill("");
      // A marker for the caller's syntax text: a request that puts its own in place has to restore
      // it, on failure too.
      s.errors.syntax_message = "caller";
      s.datatypes.wrap = true;
      EXPECT_EQ(field_data_request(s, kCount, c.params, request, 20), "e2");
      EXPECT_EQ(rows(), c.expected);
      EXPECT_EQ(s.errors.syntax_message, "caller");
      // The flag is cleared once the counter is found. After a syntax error or an unknown name it
      // keeps the value it had, while a bad number type or fill comes late enough to find it
      // cleared.
      EXPECT_EQ(s.datatypes.wrap, !c.found);
    }
  }
}

// The number type is looked at when the value is written, after the step, so the refused request
// still moves C1 from 1 to 2.
TEST_F(CountTypeTest, ANumberTypeErrorComesAfterTheStep) {
  test_mode();
  EXPECT_EQ(field_data_request(s, kCount, ";C1;X;;1", kValue, 20), "e2");
  EXPECT_EQ(find_counter(s, "C1")->current, 2);
}

TEST_F(CountTypeTest, UnknownCounterKindIsAnInternalError) {
  // Neither of the kinds 'N' and 'L' that the fixture uses; the message prints it as its character
  // code, 88. The run ends with 3 here, against 1 for an error in the definition file.
  find_counter(s, "C2")->kind = 'X';
  EXPECT_EQ(ends([&] { field_data_request(s, kCount, ";C2;N", kValue, 20); }), 3);
  EXPECT_EQ(rows(), (Rows{" * * * * * * * * *   I N T E R N A L    E R R O R  * * * * * * * * *",
                          "Occurred in function: count_value()", "Unknown COUNT type: 88",
                          "        COUNT Name: C2"}));
}

TEST_F(CountTypeTest, CountInASpecification) {
  FieldSpec spec;
  spec.text = "\"A-\"+COUNT;3;C1;N;Z;1";
  field_data_syntax(s, spec);
  ASSERT_EQ(spec.elements.size(), 2u);
  EXPECT_EQ(spec.elements[1].kind, kCountType);
  EXPECT_EQ(spec.elements[1].text, "3;C1;N;Z;1");
  EXPECT_EQ(find_counter(s, "C1")->current, 2) << "the check steps";
  // Undoes the step made by the syntax check; without it the first value would be A-003.
  reset_counters(s);
  std::vector<std::string> values;
  std::string value;
  for (int i = 0; i < 4; ++i) {
    specification_value(s, spec, 10, value);
    values.push_back(value);
  }
  EXPECT_EQ(values, (std::vector<std::string>{"A-002", "A-003", "A-001", "A-002"}));
  // Four values were built and four uses counted, so the check made by field_data_syntax is not a
  // use.
  EXPECT_EQ(s.datatypes.use_counts[kCount], 4);
  // Two characters of the literal plus the declared size 3.
  EXPECT_EQ(specification_size(s, spec, 10), 5);
  EXPECT_EQ(find_counter(s, "C1")->current, 2) << "the size does not step";
}

TEST_F(CountTypeTest, CountElementOfAnUnknownCounterEndsTheLoad) {
  FieldSpec spec;
  spec.text = "COUNT;;NOSUCH;N";
  EXPECT_EQ(ends([&] { field_data_syntax(s, spec); }), 1);
  EXPECT_EQ(rows(), (Rows{"COUNT name not found: NOSUCH", " ", "Syntax error in definition file",
                          "Syntax", kCountSyntax}));
}

// Adds a set of two counters with nine combinations, A-01/01 to A-03/03. The reset takes back the
// steps made while the set was declared.
class CountSetTest : public CountTypeTest {
 protected:
  void SetUp() override {
    CountTypeTest::SetUp();
    countset("@COUNTSET, set, \"A-\" & 2;C1;N;Z;1 & \"/\" & 2;C2;N;Z;1");
    reset_counters(s);
  }
};

TEST_F(CountSetTest, Values) {
  add_counter("A", 0, 2, 0);
  add_counter("B", 0, 1, 0);
  countset("@COUNTSET, down, 1;A;N;Z;1 & 1;B;N;Z;-1");
  countset("@COUNTSET, short, ;C3;N;Z;1 & \"x\" & ;L1;N;;1");
  countset("@COUNTSET, still, 2;C1;N;Z;0 & 2;C2;N;Z;1");
  countset("@COUNTSET, lists, 1;L1;N;;1 & 1;C1;N;;1");
  struct Case {
    std::string params;
    std::vector<std::string> values;
    int length = 20;
  };
  const Case cases[] = {
      {";SET;I",
       {"A-01/02", "A-01/03", "A-02/01", "A-02/02", "A-02/03", "A-03/01", "A-03/02", "A-03/03",
        "A-01/01", "A-01/02"}},
      {";SET", {"A-01/01", "A-01/01"}},
      {"5;SET;I", {"A-01/", "A-01/", "A-02/"}},
      {";SET;I", {"A-01/"}, 5},
      {";DOWN;I", {"11", "10", "21", "20", "01", "00"}},
      {";SHORT;I", {"1xM", "1xL", "2xS"}},  // without a size an element gives one character
      {";STILL;I", {"0102", "0103", "0101", "0102"}},  // a carry steps by the own increment
      {";LISTS;I", {"S2", "S3", "M1", "M2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    reset_counters(s);
    EXPECT_EQ(answers(kCountSet, c.params, kValue, static_cast<int>(c.values.size()), c.length),
              c.values);
  }
  EXPECT_EQ(rows(), Rows{});
}

// Both elements draw on one counter, and the first already shows the value stepped through the
// second, so the stepping is finished before the text is written. The unsized element keeps one
// character, the 1 of 10. At 12 the counter wraps to 8, and the carry steps by 0.
TEST_F(CountSetTest, ElementsOfTenCharactersFromNine) {
  add_counter("TEN", 8, 12, 9);
  countset("@COUNTSET, tens, 3;TEN;N;S;0 & \"|\" & ;TEN;N;Z;1");
  reset_counters(s);
  EXPECT_EQ(answers(kCountSet, ";TENS;I", kValue, 4),
            (std::vector<std::string>{" 10|1", " 11|1", " 12|1", "  8|8"}));
}

TEST_F(CountSetTest, CheckStepsSizeAnswersTheSize) {
  EXPECT_EQ(answers(kCountSet, ";SET;I", kCheck, 2), (std::vector<std::string>{"e0", "e0"}));
  EXPECT_EQ(answers(kCountSet, ";SET;I", kValue, 1), std::vector<std::string>{"A-02/01"});
  EXPECT_EQ(answers(kCountSet, "5;SET;I", kSize, 1), std::vector<std::string>{"5"});
  EXPECT_EQ(answers(kCountSet, ";SET", kSize, 1), std::vector<std::string>{"-1"});
  EXPECT_EQ(answers(kCountSet, ";SET", kValue, 1), std::vector<std::string>{"A-02/02"});
}

TEST_F(CountSetTest, ValueIsCutAt512) {
  std::string literal(200, 'x');
  countset("@COUNTSET, long, \"" + literal + "\" & 3;C1;N;Z;1 & \"" + literal + "\" & \"" +
           literal + "\"");
  reset_counters(s);
  std::string value(field_data_request(s, kCountSet, ";LONG", kValue, 2047));
  // The elements add up to 200 + 3 + 200 + 200 = 603 characters. The first three take 403, which
  // leaves 109 of the last literal below the limit of 512. The caller's length of 2047 is larger
  // and does not cut.
  EXPECT_EQ(value, literal + "001" + literal + std::string(109, 'x'));
}

TEST_F(CountSetTest, Failures) {
  test_mode();
  struct Case {
    std::string params;
    Rows expected;
  };
  // The name is looked up before the action is judged, so a request wrong in both reports the
  // name.
  const Case cases[] = {
      {";NOSUCH;I", {"COUNTSET name not found: NOSUCH"}},
      {";SET;X", {"Unknown COUNTSET action: X"}},
      {";NOSUCH;X", {"COUNTSET name not found: NOSUCH"}},
      {";SET;INC",
       syntax_rows({"Expecting an single CHARACTER"}, kCountSetSyntax, "COUNTSET;;SET;INC", 14)},
      {";SET;I;1", syntax_rows({"Too many parameters"}, kCountSetSyntax, "COUNTSET;;SET;I;1", 14)},
      {"", syntax_rows({"Not enough parameters"}, kCountSetSyntax, "COUNTSET;", 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    s.errors.rows.fill("");
    s.errors.syntax_message = "caller";
    EXPECT_EQ(field_data_request(s, kCountSet, c.params, kValue, 20), "e2");
    EXPECT_EQ(rows(), c.expected);
    EXPECT_EQ(s.errors.syntax_message, "caller");
  }
  // C2 is still at its initial value, so none of the refused requests stepped the set, not even
  // the one that names action I.
  EXPECT_EQ(find_counter(s, "C2")->current, 1);
}

TEST_F(CountSetTest, InASpecificationInnerRequestsAreNotCounted) {
  FieldSpec spec;
  spec.text = "COUNTSET;7;SET;I+\"!\"";
  field_data_syntax(s, spec);
  ASSERT_EQ(spec.elements.size(), 2u);
  EXPECT_EQ(spec.elements[0].kind, kCountSetType);
  reset_counters(s);
  std::vector<std::string> values;
  std::string value;
  for (int i = 0; i < 3; ++i) {
    specification_value(s, spec, 20, value);
    values.push_back(value);
  }
  EXPECT_EQ(values, (std::vector<std::string>{"A-01/02!", "A-01/03!", "A-02/01!"}));
  EXPECT_EQ(s.datatypes.use_counts[kCountSet], 3);
  // The set asks its counters for their values without going through the use count, so a set value
  // counts once, for COUNTSET alone.
  EXPECT_EQ(s.datatypes.use_counts[kCount], 0);
  EXPECT_EQ(specification_size(s, spec, 20), 8);
}

TEST_F(CountSetTest, ACounterDeclaredAfterTheSetIsFoundOnFirstUse) {
  countset("@COUNTSET, later, \"N\" & 2;C9;N;Z;1");
  // The missing counter is reported, but the set is declared all the same and can be used later.
  EXPECT_EQ(rows(), Rows{"COUNT name not found: C9"});
  add_counter("C9", 1, 99, 41);
  // No reset is needed: C9 did not exist when the set was declared, so no check has stepped it and
  // the first value is 41 + 1.
  EXPECT_EQ(answers(kCountSet, ";LATER;I", kValue, 3),
            (std::vector<std::string>{"N42", "N43", "N44"}));
  EXPECT_EQ(rows(), Rows{"COUNT name not found: C9"}) << "no further message";
}

TEST_F(CountSetTest, ACounterThatIsNeverDeclaredRefusesTheSet) {
  countset("@COUNTSET, never, \"N\" & 2;C9;N;Z;1");
  // Clears the message given at the declaration, so the rows compared below come from the use of
  // the set.
  s.errors.rows.fill("");
  FieldSpec spec;
  spec.text = "COUNTSET;;NEVER";
  // Using the set in a specification repeats the lookup, and a counter still missing ends the
  // load. In TEST mode the same lookup fails with "e2" and a single row.
  EXPECT_EQ(ends([&] { field_data_syntax(s, spec); }), 1);
  EXPECT_EQ(rows(), (Rows{"COUNT name not found: C9", " ", "Syntax error in definition file",
                          "Syntax", kCountSetSyntax}));

  test_mode();
  s.errors.rows.fill("");
  EXPECT_EQ(field_data_request(s, kCountSet, ";NEVER;I", kValue, 20), "e2");
  EXPECT_EQ(rows(), Rows{"COUNT name not found: C9"});
}

TEST_F(CountSetTest, AnElementWithABadNumberTypeRefusesTheSet) {
  countset("@COUNTSET, odd, \"N\" & 2;C1;X;Z;1");
  s.errors.rows.fill("");
  test_mode();
  // The declaration returned without ending the run; the bad number type refuses the set when a
  // value is asked for, even without a step.
  EXPECT_EQ(field_data_request(s, kCountSet, ";ODD", kValue, 20), "e2");
  EXPECT_EQ(rows(), Rows{"Unknown number type: X"});
}

}  // namespace
}  // namespace synthor
