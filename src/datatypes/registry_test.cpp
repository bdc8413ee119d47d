/*
 * Checks the type table, the request protocol and the parsing, value and size of whole
 * specifications against expected texts. Most tests parse a specification through the fixture,
 * work it, and compare the result and the error rows. Where a fault is expected, the call runs
 * inside ends, which gives the level at which the run ended, or -1 if it went on. The state s
 * lasts through a test, so loops that expect rows empty them before each case.
 */
#include "datatypes/registry.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "core/file_state.h"
#include "core/run_state.h"
#include "datatypes/datatype_state.h"
#include "fixture.h"
#include "language/settings_state.h"

namespace synthor {
namespace {

using Rows = std::vector<std::string>;

class RegistryTest : public testing::SynthorTest {
 protected:
  // Outside test mode a fault ends the run inside this call, so a test that expects one wraps it
  // in ends.
  FieldSpec parse(const std::string& text) {
    FieldSpec spec;
    spec.text = text;
    field_data_syntax(s, spec);
    return spec;
  }
  std::string value(FieldSpec& spec, int32_t length) {
    // The text already in the output shows that a value replaces it and is not added to it.
    std::string out = "left over";
    specification_value(s, spec, length, out);
    return out;
  }
};

// The field data types in the order of their table: name, description and syntax text.
struct TypeEntry {
  const char* name;
  const char* description;
  const char* syntax;
};
// Written out a second time on purpose of comparison: a change to a name, description, syntax or
// the order in the real table has to be made here too.
const TypeEntry kTypes[] = {
    {"CHOICE", "Choice List", "CHOICE ; [size] ; name [ [;S [;#]] | [;R [;#]] | [;C] ]"},
    {"COUNT", "Counter", "COUNT; [size] ; name ; type [; [ S | Z ] [;inc # ] ]"},
    {"COUNTSET", "Counter Set", "COUNTSET; [size] ; name [;INC ]"},
    {"DATETIME", "Date and Time", "DATETIME; format [&format] [&\"text\"] [;action [ &action] ]"},
    {"INTEGER", "Integer Number", "INTEGER ; [size] ; start ; end ; type [ ; S | Z ]"},
    {"PROJECT", "Project Title", "PROJECT [; size ]"},
    {"TABLE", "Table List", "TABLE ; [size] ; name [;#]"},
    {"TEXT", "Text", "TEXT ; [size] ; TEXT-TYPE; U | L | M [; \"pad text\"]"},
};

TEST_F(RegistryTest, EveryTypeAnswersTheProtocolRequests) {
  // Both counts are asserted before the loop because one position indexes the two tables.
  ASSERT_EQ(field_data_types().size(), std::size(kTypes));
  ASSERT_EQ(kFieldDataTypes, static_cast<int>(std::size(kTypes)));
  for (int position = 0; position < kFieldDataTypes; ++position) {
    const TypeEntry& type = kTypes[position];
    SCOPED_TRACE(type.name);
    // Each request puts the type's own syntax in place while it runs. This text must be back after
    // all of them, the refused ones included.
    s.errors.syntax_message = "@CALLER, kept";
    // Requests 0 name, 1 syntax (whole, whatever the length), 3 statistics; 2 check,
    // 4 value and 5 size answer the check marker with the empty text.
    EXPECT_EQ(field_data_request(s, position, "", 0, 20), type.name);
    EXPECT_EQ(field_data_request(s, position, "", 1, 0), type.syntax);
    EXPECT_EQ(field_data_request(s, position, "", 3, 100), "");
    for (int request : {2, 4, 5}) {
      EXPECT_EQ(field_data_request(s, position, "@@TYPE@CHECK@@", request, 20), "");
    }
    EXPECT_EQ(field_data_request(s, position, "", 6, 20), "e1");
    EXPECT_EQ(field_data_request(s, position, "", 7, 20), "e1");
    EXPECT_EQ(field_data_request(s, position, "", -1, 20), "e1");
    EXPECT_EQ(s.errors.syntax_message, "@CALLER, kept");
  }
  EXPECT_EQ(rows(), Rows{});
}

TEST_F(RegistryTest, DescriptionsByPosition) {
  for (int position = 0; position < kFieldDataTypes; ++position) {
    EXPECT_STREQ(field_data_description(position), kTypes[position].description);
  }
}

TEST_F(RegistryTest, TheRegistrationCheckPassesAndChangesNothing) {
  uint32_t seed = s.settings.random_state;
  EXPECT_EQ(ends([&] { check_field_data_types(s); }), -1);
  EXPECT_EQ(rows(), Rows{});
  // The check sends only the marker, the name request and an unknown number, none of which gets as
  // far as a worker, so no random number is drawn and no use counted.
  EXPECT_EQ(s.settings.random_state, seed);
  for (int32_t count : s.datatypes.use_counts) EXPECT_EQ(count, 0);
}

// Request routines that break the protocol in one way each.
std::string_view knows_request_six(Synthor& s, const FieldDataType& type, std::string_view params,
                                   int request, int length) {
  // Accepts the number that the start-up check expects to be refused.
  if (request == 6) return "e0";
  return standard_request(s, type, params, request, length);
}
std::string_view forgets_size(Synthor& s, const FieldDataType& type, std::string_view params,
                              int request, int length) {
  // Answers "e1" to a request within the protocol; the marker never reaches the standard routine
  // for it.
  if (request == kSize) return "e1";
  return standard_request(s, type, params, request, length);
}
std::string_view wrong_name(Synthor& s, const FieldDataType& type, std::string_view params,
                            int request, int length) {
  // A name that differs from the table entry is caught last, after the request numbers have
  // passed.
  if (request == kName) return "OTHER";
  return standard_request(s, type, params, request, length);
}

TEST_F(RegistryTest, TheRegistrationCheckNamesABrokenType) {
  struct Case {
    RequestFunction request;
    Rows rows;
  };
  const Case cases[] = {
      {knows_request_six, {"FIELD DATA function does not return error: (1) BROKEN"}},
      {forgets_size, {"FIELD DATA function cannot interpret request 5 (BROKEN)"}},
      {wrong_name, {"Inconsistency in FIELD DATA registration: (1) BROKEN"}},
  };
  for (const Case& c : cases) {
    s.errors.rows = {};
    const FieldDataType& good = field_data_types()[0];
    // The sound type stands first, so the messages must name position 1 and not simply the start
    // of the table. Its parse and work routines can be lent to the broken entry because the check
    // never calls them.
    const FieldDataType table[] = {
        good, {"BROKEN", "Broken", "BROKEN", good.parse, good.work, c.request}};
    EXPECT_EQ(ends([&] { check_field_data_types(s, table); }), 3);
    EXPECT_EQ(rows(), c.rows);
  }
}

TEST_F(RegistryTest, LiteralsAndTheirSplit) {
  struct Case {
    std::string text;
    std::vector<std::string> literals;
  };
  // A plus sign inside the quotes belongs to the literal, one at the very end adds no element, and
  // an escaped quote loses its backslash.
  const Case cases[] = {
      {"\"ABC-\"", {"ABC-"}},
      {"\"A+B\"", {"A+B"}},
      {"\"A\"+", {"A"}},
      {"\"A\"+\" \"+\"b c\"", {"A", " ", "b c"}},
      {"\"say \\\"hi\\\"\"", {"say \"hi\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FieldSpec spec = parse(c.text);
    // Asserted, not just expected, because the loop below indexes the elements by the number of
    // literals.
    ASSERT_EQ(spec.elements.size(), c.literals.size());
    for (size_t i = 0; i < c.literals.size(); ++i) {
      EXPECT_EQ(spec.elements[i].kind, kLiteral);
      EXPECT_EQ(spec.elements[i].text, c.literals[i]);
    }
  }
  EXPECT_EQ(rows(), Rows{});
}

TEST_F(RegistryTest, AnElementThatCannotBeAllocatedIsNamed) {
  // The first element is allocated and the second refused, which ends the run at level 2.
  host.fail_allocation("field_data_syntax() - VAL_DEF", 2);
  EXPECT_EQ(2, ends([&] { parse("\"A\"+\"B\""); }));
  // The comparison stops at the bracket because the size that follows is that of SpecElement,
  // which may change.
  std::string expected = "Tried to allocate field_data_syntax() - VAL_DEF (";
  EXPECT_EQ(expected, s.errors.rows[3].substr(0, expected.size()));
}

TEST_F(RegistryTest, FaultsOfASpecificationEndTheLoad) {
  struct Case {
    std::string text;
    Rows rows;
  };
  // The doubled plus is found while the pieces are split, so the syntax shown is that of the whole
  // specification. The misplaced C is found by the literal check, which shows its own syntax. The
  // caret line has 8 dashes for "Input : " and 4 for the quoted AB, which puts the caret under the
  // C.
  const Case cases[] = {
      {"INTEGR;;1;9;N", {"Unknown FIELD data type: INTEGR"}},
      {"\"A\"++\"B\"",
       {"Not enough parameters", " ", "Syntax error in definition file",
        "Syntax: DATA TYPE [ +DATA TYPE]", "Input : \"A\"++\"B\""}},
      {"\"AB\"C",
       {"Missing delimiter: +", " ", "Syntax error in definition file",
        "Syntax: \" text \" + type;parms", "Input : \"AB\"C", "------------^"}},
      // Two quotes alone are no literal.
      {"\"\"",
       {"Missing delimiter: +", " ", "Syntax error in definition file",
        "Syntax: \" text \" + type;parms", "Input : \"\"", "----------^"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    s.errors.rows = {};
    EXPECT_EQ(ends([&] { parse(c.text); }), 1);
    EXPECT_EQ(rows(), c.rows);
  }
}

TEST_F(RegistryTest, InTestModeParsingGoesOnAfterAnUnknownType) {
  s.run.active_mode = kModeTest;
  FieldSpec spec = parse("NOSUCH;1+\"X\"");
  EXPECT_EQ(rows(), Rows{"Unknown FIELD data type: NOSUCH"});
  // The unknown type still has its element, so the literal after it stays at index 1.
  ASSERT_EQ(spec.elements.size(), 2u);
  EXPECT_EQ(spec.elements[0].params, nullptr);
  EXPECT_EQ(spec.elements[1].text, "X");
}

TEST_F(RegistryTest, ValueIsCutAtTheLengthAndAt2047) {
  FieldSpec spec = parse("\"AB\"+\"CD\"");
  EXPECT_EQ(value(spec, 3), "ABC");
  EXPECT_EQ(value(spec, 80), "ABCD");
  EXPECT_EQ(value(spec, 0), "");

  // Together the literals have 3000 characters: the first goes in whole and 547 of the second fill
  // the value up to 2047. At length 2000 the value is cut once more after joining.
  std::string long_text(1500, 'x');
  FieldSpec big = parse("\"" + long_text + "\"+\"" + long_text + "\"");
  EXPECT_EQ(value(big, 5000), std::string(2047, 'x'));
  EXPECT_EQ(value(big, 2047).size(), 2047u);
  EXPECT_EQ(value(big, 2000).size(), 2000u);
}

TEST_F(RegistryTest, SizeOfLiteralsIsTheirLength) {
  FieldSpec spec = parse("\"ABC-\"+\" \"+\"12\"");
  // 4 + 1 + 2 characters; the field size of 20 plays no part because no element is without a size.
  EXPECT_EQ(specification_size(s, spec, 20), 7);
  FieldSpec none;
  EXPECT_EQ(specification_size(s, none, 20), 0);
}

TEST_F(RegistryTest, TypedElementsTakeTheirKindAndParameters) {
  FieldSpec spec = parse("\"ABC-\"+INTEGER;3;1;999;N;Z");
  ASSERT_EQ(spec.elements.size(), 2u);
  EXPECT_EQ(spec.elements[0].kind, kLiteral);
  EXPECT_EQ(spec.elements[0].text, "ABC-");
  EXPECT_EQ(spec.elements[1].kind, kIntegerType);
  // The parameters are kept without the type name and its semicolon.
  EXPECT_EQ(spec.elements[1].text, "3;1;999;N;Z");
  // 4 characters of literal and the given size of 3.
  EXPECT_EQ(specification_size(s, spec, 20), 7);
}

TEST_F(RegistryTest, SizeRules) {
  struct Case {
    std::string text;
    int32_t field_size;
    int32_t size;
  };
  const Case cases[] = {
      {"INTEGER;;1;9;N", 20, 20},     // one element without a size takes the field size
      {"INTEGER;;1;9;N", 3000, 2047},  // ... at most 2047
      {"INTEGER;5;1;9;N+INTEGER;10;1;9;N", 15, 15},
      {"INTEGER;10;1;9;N+INTEGER;10;1;9;N", 15, 20},  // more than the field: the caller refuses
      {"INTEGER;-4;1;9;N+\"AB\"", 30, 32},           // a negative size counts like none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FieldSpec spec = parse(c.text);
    EXPECT_EQ(specification_size(s, spec, c.field_size), c.size);
  }
  EXPECT_EQ(rows(), Rows{});

  // The literal makes this a specification of two elements, so the missing size can no longer be
  // filled from the field.
  FieldSpec mixed = parse("INTEGER;;1;9;N+\"-\"");
  EXPECT_EQ(specification_size(s, mixed, 20), -1);
  EXPECT_EQ(rows(), Rows{"Must have SIZE parameter when using multiple TYPEs"});
}

TEST_F(RegistryTest, EveryTypedValueCountsAsAUseOfItsType) {
  // Two INTEGER elements worked 12 times make 24 uses and the one PROJECT 12. The counts come out
  // exact only because the checks made while parsing are not counted.
  FieldSpec spec = parse("INTEGER;;1;9;N+\"-\"+INTEGER;2;5;5;N;Z+PROJECT");
  std::string out;
  for (int i = 0; i < 12; ++i) specification_value(s, spec, 20, out);
  EXPECT_EQ(s.datatypes.use_counts[kIntegerType - 1], 24);
  EXPECT_EQ(s.datatypes.use_counts[kProjectType - 1], 12);
  EXPECT_EQ(s.datatypes.use_counts[kChoiceType - 1], 0);
  // Checks and sizes are no uses.
  specification_size(s, spec, 20);
  EXPECT_EQ(s.datatypes.use_counts[kIntegerType - 1], 24);
}

// A long run gives more values of a type than 32 bits count.
TEST_F(RegistryTest, UseCountsCountOnPastWhat32BitsHold) {
  FieldSpec spec = parse("INTEGER;2;5;5;N;Z");
  std::string out;
  // This is the highest 32-bit count, so one more value must give 4,294,967,296 and not 0. At 13
  // characters it is wider than the column of 9, which is a least width and cuts nothing.
  s.datatypes.use_counts[kIntegerType - 1] = 4294967295u;
  specification_value(s, spec, 20, out);
  print_field_data_statistics(s);
  EXPECT_NE(host.captured_output().find("\n4,294,967,296 | Integer Number\n"), std::string::npos)
      << host.captured_output();
}

TEST_F(RegistryTest, AFailedCheckShowsTheTypesSyntax) {
  const std::string heading = "Syntax error in definition file";
  struct Row {
    const char* spec;
    Rows rows;
  } table[] = {
      // A check that fails shows the syntax without an input line...
      {"INTEGER;;1;9;X",
       {"Unknown number type: X", " ", heading, "Syntax",
        "INTEGER ; [size] ; start ; end ; type [ ; S | Z ]"}},
      {"PROJECT;0",
       {"Project size cannot be less than one", " ", heading, "Syntax", "PROJECT [; size ]"}},
      // ...an argument that is refused shows it with the element and a caret under the item.
      {"TABLE;X;NOSUCH",
       {"Expecting a NUMBER", " ", heading, "Syntax: TABLE ; [size] ; name [;#]",
        "Input : TABLE;X;NOSUCH", "--------------^"}},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.spec);
    s.errors.rows = {};
    // A text unlike any type's syntax, so that rows showing the type's own syntax prove it was put
    // in place for the report.
    s.errors.syntax_message = "@FIELD DATA, kept";
    EXPECT_EQ(ends([&] { parse(row.spec); }), 1);
    EXPECT_EQ(rows(), row.rows);
  }
}

TEST_F(RegistryTest, StatisticsListEveryTypeWithItsUseCount) {
  // The eight counts stand in table order, with zeros between them so that a count printed beside
  // the wrong type would show.
  s.datatypes.use_counts = {12, 0, 0, 1234567, 0, 0, 0, 5};
  print_field_data_statistics(s);
  std::string expected;
  expected += "\n\xD6" + std::string(77, '\xC4') + "\xB7\n";
  // 28 blanks, the 21 characters of the title and 28 blanks fill the same 77 columns as the rules
  // above and below.
  expected += "\xBA" + std::string(28, ' ') + "Field Data Statistics" + std::string(28, ' ') + "\xBA\n";
  expected += "\xD3" + std::string(77, '\xC4') + "\xBD\n";
  expected += "       12 | Choice List\n";
  expected += "        0 | Counter\n";
  expected += "        0 | Counter Set\n";
  expected += "1,234,567 | Date and Time\n";
  expected += "        0 | Integer Number\n";
  expected += "        0 | Project Title\n";
  expected += "        0 | Table List\n";
  expected += "        5 | Text\n";
  EXPECT_EQ(host.captured_output(), expected);
  // One empty line, three lines of heading and eight types.
  EXPECT_EQ(s.files.console_output.line_count, 12u);
}

}  // namespace
}  // namespace synthor
