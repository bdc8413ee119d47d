/*
 * Tests the schema checks in two ways: whole definitions go through the fixture's load and the
 * resolved records are read back, while single checks run on records built by hand. load and ends
 * give -1 when the run was not ended, otherwise the code it ended with, and rows holds the
 * messages written. Hand-built cases must set schema.current themselves, because the failure path
 * takes the database name from it.
 */
#include "schema/validation.h"

#include "lists/list_state.h"
#include "schema/schema_state.h"
#include "schema_fixture.h"

namespace synthor::testing {
namespace {

using ValidationTest = SchemaTest;

// CHILD stands before the databases it links to, so its links must resolve forwards. OTHER puts
// its DATA field before its KEY, so taking the first field as the key would fail.
TEST_F(ValidationTest, CountsTheKindsOfFieldsAndResolvesLinks) {
  ASSERT_EQ(-1, load("@DATABASE, CHILD, C.DAT, COMMA, REPLACE\n"
                     "@FIELD KEY, ID, 4, KEYCOUNT\n"
                     "@FIELD PF-KEY, PARENT_ID, PARENT;ID, 1, 1, 100\n"
                     "@FIELD SF-KEY, OTHER_ID, OTHER;NO\n"
                     "@FIELD SF-KEY, OTHER_ID2, OTHER;NO\n"
                     "@FIELD DATA, D1, 100, 2, \"AB\"\n"
                     "@DATABASE, PARENT, P.DAT, COMMA, REPLACE\n"
                     "@FIELD KEY, ID, 4, KEYCOUNT\n"
                     "@FIELD DATA, D, 100, 1, \"X\"\n"
                     "@DATABASE, OTHER, O.DAT, COMMA, REPLACE\n"
                     "@FIELD DATA, D, 100, 1, \"X\"\n"
                     "@FIELD KEY, NO, 4, KEYCOUNT\n"
                     "@GENERATE, PARENT, 1\n"
                     "@GENERATE, OTHER, 1\n"));
  expect_sound();
  DB_DEF& child = db("CHILD");
  // The foreign key count is the sum of one PF-KEY and two SF-KEYs, which may share the same
  // target.
  EXPECT_EQ(3, child.fk_count);
  EXPECT_EQ(1, child.pf_count);
  EXPECT_EQ(2, child.sf_count);
  EXPECT_EQ(1, child.data_count);
  EXPECT_EQ(&field("CHILD", "ID"), child.key_field);
  EXPECT_EQ(&db("OTHER"), field("CHILD", "OTHER_ID").ref_db);
  EXPECT_EQ(&field("OTHER", "NO"), field("CHILD", "OTHER_ID").ref_key);
  EXPECT_EQ(&field("OTHER", "NO"), db("OTHER").key_field);
}

// Covers DATA, NODATA and VALUE conditions within a database, and a PF-KEY condition that reaches
// into the parent.
TEST_F(ValidationTest, ConditionsResolveTheirFieldTypeAndOperands) {
  ASSERT_EQ(-1, load("@DATABASE, A, A.DAT, COMMA, REPLACE\n"
                     "@FIELD KEY, K, 4, KEYCOUNT\n"
                     "@FIELD DATA, F, 100, 3, \"abc\"\n"
                     "@FIELD DATA, HAS, 100, 1, \"X\", DO;F;DATA\n"
                     "@FIELD DATA, HASNOT, 100, 1, \"X\", SKIP;F;NODATA\n"
                     "@FIELD DATA, VALUES, 100, 1, \"X\", DO;F;VALUE;\"a;b\";5;;10&20;\n"
                     "@DATABASE, B, B.DAT, COMMA, REPLACE\n"
                     "@FIELD KEY, K, 4, KEYCOUNT\n"
                     "@FIELD PF-KEY, P, A;K, 1, 1, F;DATA\n"
                     "@GENERATE, A, 1\n"));
  expect_sound();
  FIELD_DEF& has = field("A", "HAS");
  // The written condition was "F;DATA"; parsing leaves just the name.
  EXPECT_EQ("F", has.cond_text);
  EXPECT_EQ(&field("A", "F"), has.cond_field);
  EXPECT_EQ(kConditionData, has.cond_type);
  EXPECT_EQ(1, has.cond_values.data_flag);
  EXPECT_EQ(0, field("A", "HASNOT").cond_values.data_flag);
  EXPECT_EQ(kConditionSkip, field("A", "HASNOT").cond_trigger);

  const std::vector<ConditionItem>& items = field("A", "VALUES").cond_values.items;
  EXPECT_EQ(kConditionValue, field("A", "VALUES").cond_type);
  // The quoted semicolon doesn't split, the two adjacent ones enclose an empty item, and the last
  // one adds none, which makes four.
  ASSERT_EQ(4u, items.size());
  EXPECT_EQ("a;b", items[0].text);
  EXPECT_EQ(kValueText, items[0].kind);
  EXPECT_EQ(5, items[1].low);
  EXPECT_EQ(kValueNumber, items[1].kind);
  EXPECT_EQ("", items[2].text);
  // An empty item holds no character that would make it text, so it is a number.
  EXPECT_EQ(kValueNumber, items[2].kind);
  EXPECT_EQ(kValueRange, items[3].kind);
  EXPECT_EQ(10, items[3].low);
  EXPECT_EQ(20, items[3].high);

  // A PF-KEY condition names a field of the parent.
  EXPECT_EQ(&field("A", "F"), field("B", "P").cond_field);
}

// The list is placed in the state directly, so the definition needs no list of its own.
TEST_F(ValidationTest, ChoiceConditionFindsAListDeclaredAnywhere) {
  auto colours = std::make_unique<CHOICE_DEF>();
  colours->name = "COLOURS";
  // Taken before the move; moving the unique_ptr leaves the list at the same address, so the later
  // comparison holds.
  CHOICE_DEF* list = colours.get();
  s.lists.choices.push_back(std::move(colours));
  ASSERT_EQ(-1, load("@DATABASE, A, A.DAT, COMMA, REPLACE\n"
                     "@FIELD KEY, K, 4, KEYCOUNT\n"
                     "@FIELD DATA, F, 100, 3, \"RED\"\n"
                     "@FIELD DATA, G, 100, 1, \"X\", DO;F;CHOICE;COLOURS\n"
                     "@GENERATE, A, 1\n"));
  EXPECT_EQ(kConditionChoice, field("A", "G").cond_type);
  EXPECT_EQ(list, field("A", "G").cond_values.choice);
}

// Calls the check directly on a local database with a kind outside the enumeration's 1 to 4.
TEST_F(ValidationTest, AFieldOfAnImpossibleKindIsAnInternalError) {
  DB_DEF owner;
  owner.name = "DB";
  owner.fields.push_back(std::make_unique<FIELD_DEF>());
  owner.fields[0]->name = "F";
  owner.fields[0]->kind = 9;
  s.schema.current = &owner;
  // The code is 1 although the message is an internal error, because the case ends through
  // field_failure, which uses the load level.
  EXPECT_EQ(1, ends([&] { db_basic_check(s, owner); }));
  // Comparing all rows fixes their order too: banner, function, kind, then database and field.
  EXPECT_EQ((std::vector<std::string>{
                " * * * * * * * * *   I N T E R N A L    E R R O R  * * * * * * * * *",
                "Occurred in function: db_basic_check()", "Unknown FIELD TYPE: 9", "Database: DB",
                "   Field: F"}),
            rows());
}

// One VALUE item with its expected outcome; a refused row uses only its item and messages.
struct ItemRow {
  const char* item;
  int32_t kind;  // 0: refused with `messages`
  long low;
  long high;
  std::vector<std::string> messages;
};

// The test's name shows the item (instead of the bytes of the row, padding and all).
void PrintTo(const ItemRow& row, std::ostream* out) { *out << '"' << row.item << '"'; }

class ClassifyValue : public SchemaTest, public ::testing::WithParamInterface<ItemRow> {};

TEST_P(ClassifyValue, ReadsNumbersRangesAndTexts) {
  const ItemRow& row = GetParam();
  auto owner = std::make_unique<DB_DEF>();
  owner->name = "DB";
  // The owner isn't added to the schema; it is there to give a refusal its database name.
  s.schema.current = owner.get();
  FIELD_DEF field;
  field.name = "F";
  ConditionItem item;
  item.text = row.item;
  int code = ends([&] { classify_value(s, item, field); });
  if (row.kind == 0) {
    EXPECT_EQ(1, code);
    std::vector<std::string> expected = row.messages;
    // The context lines are the same for each refused row, so they are added here and the rows
    // list just their own messages.
    expected.push_back("Database: DB");
    expected.push_back("   Field: F");
    EXPECT_EQ(expected, rows());
    return;
  }
  EXPECT_EQ(-1, code);
  EXPECT_EQ(row.kind, item.kind);
  // Text leaves in low whatever strtol read: "1.5" gives 1 although its row says 0, so low is not
  // compared for text.
  if (row.kind != kValueText) {
    EXPECT_EQ(row.low, item.low);
  }
  // classify_value sets high only when it meets "&", so the other kinds have nothing to compare.
  if (row.kind == kValueRange) {
    EXPECT_EQ(row.high, item.high);
  }
}

const char* kMinus = "Field condition Value appears numeric, but has minus within a number";
const char* kTwoRanges = "Field condition Value can only have 1 range character '&'";

// The rows pair near neighbours. "A-" is text because the scan stops at A, but "5-" is refused;
// "1&2X" keeps its range, but "5&A" reads its high end as 0 and is out of order. The numbers in
// the messages are padded to ten columns, so the spaces in the expected text matter.
INSTANTIATE_TEST_SUITE_P(
    Items, ClassifyValue,
    ::testing::Values(ItemRow{"5", kValueNumber, 5, 0, {}}, ItemRow{"-5", kValueNumber, -5, 0, {}},
                      ItemRow{"", kValueNumber, 0, 0, {}},
                      ItemRow{"10&20", kValueRange, 10, 20, {}},
                      ItemRow{"-20&-10", kValueRange, -20, -10, {}},
                      ItemRow{"3&3", kValueRange, 3, 3, {}}, ItemRow{"&5", kValueRange, 0, 5, {}},
                      ItemRow{"1&2X", kValueRange, 1, 2, {}}, ItemRow{"ABC", kValueText, 0, 0, {}},
                      ItemRow{"1.5", kValueText, 0, 0, {}}, ItemRow{"A-", kValueText, 0, 0, {}},
                      ItemRow{"5-", 0, 0, 0, {kMinus}}, ItemRow{"1&2&3", 0, 0, 0, {kTwoRanges}},
                      ItemRow{"20&10",
                              0,
                              0,
                              0,
                              {"Field condition Value range out of order", " Low value:         20",
                               "High value:         10"}},
                      ItemRow{"5&A",
                              0,
                              0,
                              0,
                              {"Field condition Value range out of order", " Low value:          5",
                               "High value:          0"}}));

// The record of a condition's value item that cannot be allocated is named by its label.
TEST_F(ValidationTest, AConditionValueThatCannotBeAllocatedIsNamed) {
  // The label must match the one parse_value_items builds from "FIELD Condition" and "VAL_DEF".
  host.fail_allocation("FIELD Condition - VAL_DEF");
  EXPECT_EQ(2, load("@DATABASE, A, A.DAT, COMMA, REPLACE\n"
                    "@FIELD KEY, K, 4, KEYCOUNT\n"
                    "@FIELD DATA, F, 100, 3, \"abc\"\n"
                    "@FIELD DATA, V, 100, 1, \"X\", DO;F;VALUE;\"a\"\n"
                    "@GENERATE, A, 1\n"));
  std::string expected = "Tried to allocate FIELD Condition - VAL_DEF (";
  // Stops the test before row 3 is read if fewer rows were written.
  ASSERT_GE(rows().size(), 4u);
  // Only the start is compared, because what follows the bracket is left open, such as a record
  // size that differs between platforms.
  EXPECT_EQ(expected, rows()[3].substr(0, expected.size()));
}

}  // namespace
}  // namespace synthor::testing
