/*
 * Checks what each schema command leaves in s.schema. Most tests load a definition text with
 * load_only, where -1 means that the run was not ended, and then read the records back by name.
 * The last two pass single commands to parse_tree and look at the exit code and the error rows
 * instead.
 */
#include "schema/definitions.h"

#include <algorithm>

#include "schema/schema_state.h"
#include "schema_fixture.h"

namespace synthor::testing {
namespace {

using DefinitionsTest = SchemaTest;

// Unquoted text comes back in upper case, while the quoted file name keeps both its case and its
// quotes. The database loaded last is the current one.
TEST_F(DefinitionsTest, DatabaseKeepsNameFileOutputTypeAndActionInAnyCase) {
  ASSERT_EQ(-1, load_only("@database, cust, cust.dat, comma, replace\n"
                          "@DATABASE, Stock_2, \"Out\\stock.txt\", FixedLength, Quit\n"));
  ASSERT_EQ(2u, s.schema.databases.size());
  DB_DEF& cust = *s.schema.databases[0];
  EXPECT_EQ("CUST", cust.name);
  EXPECT_EQ("CUST.DAT", cust.file_name);
  EXPECT_EQ(0, cust.output_type);
  EXPECT_EQ(kReplaceFile, cust.exists_action);
  DB_DEF& stock = *s.schema.databases[1];
  EXPECT_EQ("STOCK_2", stock.name);
  EXPECT_EQ("\"Out\\stock.txt\"", stock.file_name);
  EXPECT_EQ(1, stock.output_type);
  EXPECT_EQ(kQuitIfExists, stock.exists_action);
  EXPECT_EQ(&stock, s.schema.current);
}

// A stays empty because B has become the current database before the first @FIELD. The kinds are
// mixed to show that both orders follow the commands and not the kind of field.
TEST_F(DefinitionsTest, FieldsFollowTheLatestDatabaseInDefinitionAndOutputOrder) {
  ASSERT_EQ(-1, load_only("@DATABASE, A, A.DAT, COMMA, REPLACE\n"
                          "@DATABASE, B, B.DAT, COMMA, REPLACE\n"
                          "@FIELD KEY, K, 5, KEYCOUNT\n"
                          "@FIELD DATA, K2, 0, 1, \"X\"\n"
                          "@FIELD SF-KEY, S, A;K\n"
                          "@FIELD PF-KEY, P, A;K, 1, 2, 50\n"));
  EXPECT_TRUE(db("A").fields.empty());
  std::vector<std::string> defined;
  for (const auto& f : db("B").fields) defined.push_back(f->name);
  EXPECT_EQ((std::vector<std::string>{"K", "K2", "S", "P"}), defined);
  EXPECT_EQ(defined, output_order("B"));
  EXPECT_EQ(&field("B", "P"), db("B").pf_field);
  EXPECT_EQ(kSecondaryKeyField, field("B", "S").kind);
  EXPECT_EQ("A;K", field("B", "S").data_spec.text);
}

// The two keys differ in the quotes. The quoted one keeps them in the specification text, but its
// single element holds the bare word.
TEST_F(DefinitionsTest, CountedKeyKeepsNoSpecificationAndQuotedKeycountIsALiteral) {
  ASSERT_EQ(-1, load_only("@DATABASE, A, A.DAT, COMMA, REPLACE\n"
                          "@FIELD KEY, K, 7, keycount\n"
                          "@DATABASE, B, B.DAT, COMMA, REPLACE\n"
                          "@FIELD KEY, K, 8, \"KEYCOUNT\"\n"));
  FIELD_DEF& counted = field("A", "K");
  EXPECT_TRUE(counted.counted);
  EXPECT_EQ("", counted.data_spec.text);
  EXPECT_TRUE(counted.data_spec.elements.empty());
  EXPECT_EQ(100, counted.percent);

  FIELD_DEF& literal = field("B", "K");
  EXPECT_FALSE(literal.counted);
  EXPECT_EQ("\"KEYCOUNT\"", literal.data_spec.text);
  ASSERT_EQ(1u, literal.data_spec.elements.size());
  EXPECT_EQ("KEYCOUNT", literal.data_spec.elements[0].text);
}

// The rows cover plain digits, digits followed by a letter, a number beyond the range of int32_t,
// and two texts that do not start with a digit and so become DO conditions.
TEST_F(DefinitionsTest, PrimaryKeyLastArgumentIsAPercentageWhenItStartsWithADigit) {
  struct Row {
    const char* argument;
    int32_t percent;
    int32_t trigger;
    const char* condition;
  } rows[] = {
      {"25", 25, kNoCondition, ""},          {"150", 150, kNoCondition, ""},
      {"12X", 12, kNoCondition, ""},         {"99999999999", 2147483647, kNoCondition, ""},
      {"F;DATA", 0, kConditionDo, "F;DATA"}, {"-5;DATA", 0, kConditionDo, "-5;DATA"},
  };
  std::string lines = "@DATABASE, A, A.DAT, COMMA, REPLACE\n";
  int n = 0;
  for (const Row& row : rows) {
    // Each row gets a database of its own, since a second PF-KEY in the same database ends the
    // load.
    lines += "@DATABASE, C" + std::to_string(n) + ", C.DAT, COMMA, REPLACE\n";
    lines += "@FIELD PF-KEY, P, A;K, 1, 3, " + std::string(row.argument) + "\n";
    ++n;
  }
  ASSERT_EQ(-1, load_only(lines));
  n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.argument);
    FIELD_DEF& pf = field("C" + std::to_string(n++), "P");
    EXPECT_EQ(row.percent, pf.percent);
    EXPECT_EQ(row.trigger, pf.cond_trigger);
    EXPECT_EQ(row.condition, pf.cond_text);
    EXPECT_EQ(1, pf.min);
    EXPECT_EQ(3, pf.max);
  }
}

// One database can hold all the rows, as it may have many DATA fields if their names differ. The
// lower-case row shows that the trigger and the names are raised to upper case while the quoted
// value "a b" is not.
TEST_F(DefinitionsTest, DataConditionTriggerAndText) {
  struct Row {
    const char* condition;
    int32_t trigger;
    const char* text;
  } rows[] = {
      {"", kNoCondition, ""},
      {", DO;F;DATA", kConditionDo, "F;DATA"},
      {", do;f;value;\"a b\"", kConditionDo, "F;VALUE;\"a b\""},
      {", SKIP;F;NODATA", kConditionSkip, "F;NODATA"},
      {", DO;", kConditionDo, ""},
  };
  std::string lines = "@DATABASE, A, A.DAT, COMMA, REPLACE\n";
  int n = 0;
  for (const Row& row : rows) {
    lines += "@FIELD DATA, D" + std::to_string(n++) + ", 40, 3, \"X\"" + row.condition + "\n";
  }
  ASSERT_EQ(-1, load_only(lines));
  n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.condition);
    FIELD_DEF& data = field("A", "D" + std::to_string(n++));
    EXPECT_EQ(40, data.percent);
    EXPECT_EQ(3, data.size);
    EXPECT_EQ(row.trigger, data.cond_trigger);
    EXPECT_EQ(row.text, data.cond_text);
  }
}

// No database is defined here at all: the commands only store their entries, and names are matched
// when the databases are ordered. The comma in "K;D,E" and the last semicolon in "K;" stay in the
// text.
TEST_F(DefinitionsTest, GenerateAndOrderEntriesKeepTheirTextsInCommandOrder) {
  ASSERT_EQ(-1, load_only("@GENERATE, LATER, 0\n"
                          "@GENERATE, A, 12\n"
                          "@ORDER, A, K;D,E\n"
                          "@ORDER, B, K;\n"));
  ASSERT_EQ(2u, s.schema.generates.size());
  EXPECT_EQ("LATER", s.schema.generates[0]->name);
  EXPECT_EQ(0, s.schema.generates[0]->records);
  EXPECT_EQ(12, s.schema.generates[1]->records);
  ASSERT_EQ(2u, s.schema.orders.size());
  EXPECT_EQ("A", s.schema.orders[0]->name);
  EXPECT_EQ("K;D,E", s.schema.orders[0]->fields);
  EXPECT_EQ("K;", s.schema.orders[1]->fields);
}

TEST_F(DefinitionsTest, RecordsThatCannotBeAllocatedAreNamed) {
  struct Row {
    std::string kind;
    const char* command;
  } rows[] = {
      {"DB_DEF", "@DATABASE,A,A.DAT,COMMA,QUIT"},
      {"FIELD_DEF", "@FIELDSF-KEY,S,A;K"},
      {"GENERATE_DEF", "@GENERATE,A,1"},
      {"ORDER_DEF", "@ORDER,A,K"},
  };
  // The @FIELD row needs a current database. Z stays current throughout, because the @DATABASE row
  // fails before its record exists.
  database_command(s, "@DATABASE,Z,Z.DAT,COMMA,QUIT");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    // Empties the rows of the round before, so that the message of this one stands at the same
    // index.
    s.errors.rows = {};
    host.fail_allocation(row.kind);
    EXPECT_EQ(2, ends([&] { parse_tree(s, nullptr, row.command); }));
    std::string expected = "Tried to allocate " + row.kind + " (";
    // Only the start is compared, which keeps the test free of whatever follows the bracket.
    EXPECT_EQ(expected, s.errors.rows[3].substr(0, expected.size()));
  }
}

// A command with too few arguments shows its own syntax.
TEST_F(DefinitionsTest, FieldCommandsShowTheirSyntax) {
  struct Row {
    const char* command;
    const char* syntax;
  } table[] = {
      {"@FIELDSF-KEY,S", "Syntax: @FIELD SF-KEY, name, DBname;Fname"},
      // A row keeps 74 characters and marks the cut with 0xAF.
      {"@FIELDDATA,D,100",
       "Syntax: @FIELD DATA,name,%,size,type;parms[+type;parms][,SKIP|DO;name;cond\xAF"},
  };
  database_command(s, "@DATABASE,Z,Z.DAT,COMMA,QUIT");
  for (const Row& row : table) {
    SCOPED_TRACE(row.command);
    s.errors.rows = {};
    EXPECT_EQ(1, ends([&] { parse_tree(s, nullptr, row.command); }));
    std::vector<std::string> shown = rows();
    // Other messages may stand around the syntax row, so it is looked for anywhere among them.
    EXPECT_NE(std::find(shown.begin(), shown.end(), row.syntax), shown.end());
  }
}

}  // namespace
}  // namespace synthor::testing
