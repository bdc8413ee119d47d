#include "schema/execution_order.h"

#include "schema/schema_state.h"
#include "schema_fixture.h"

namespace synthor::testing {
namespace {

using ExecutionOrderTest = SchemaTest;

// A database named `name` with a counted key K, one DATA field and the given extra lines.
std::string database(const std::string& name, const std::string& fields = "") {
  return "@DATABASE, " + name + ", " + name + ".DAT, COMMA, REPLACE\n" +
         "@FIELD KEY, K, 6, KEYCOUNT\n@FIELD DATA, D, 100, 1, \"X\"\n" + fields;
}

std::string child_of(const std::string& parent) {
  return "@FIELD PF-KEY, P, " + parent + ";K, 1, 2, 100\n";
}

std::string refers_to(const std::string& other, const std::string& field = "S") {
  return "@FIELD SF-KEY, " + field + ", " + other + ";K\n";
}

TEST_F(ExecutionOrderTest, ParentsComeBeforeTheirChildrenDepthFirst) {
  ASSERT_EQ(-1, load(database("CUSTOMER") + database("ORDERS", child_of("CUSTOMER")) +
                     database("ITEMS", child_of("ORDERS")) + database("PRODUCT") +
                     "@GENERATE, PRODUCT, 5\n@GENERATE, CUSTOMER, 10\n"));
  expect_sound();
  EXPECT_EQ((std::vector<std::string>{"CUSTOMER", "PRODUCT"}), names(s.schema.execution_order));
  EXPECT_EQ((std::vector<std::string>{"ORDERS"}), children("CUSTOMER"));
  EXPECT_EQ((std::vector<std::string>{"ITEMS"}), children("ORDERS"));
  EXPECT_TRUE(children("PRODUCT").empty());
  EXPECT_EQ(10u, db("CUSTOMER").generate_count);
  EXPECT_EQ(5u, db("PRODUCT").generate_count);
  EXPECT_EQ(0u, db("ORDERS").generate_count);
  for (const auto& entry : s.schema.generates) EXPECT_EQ("", entry->name);
}

TEST_F(ExecutionOrderTest, SecondaryKeysOnlyFollowTheDatabasesWithoutForeignKeys) {
  ASSERT_EQ(-1, load(database("USES_LATER", refers_to("PLAIN2")) + database("PLAIN1") +
                     database("CHILD", child_of("PLAIN1") + refers_to("USES_LATER")) +
                     database("PLAIN2") + "@GENERATE, PLAIN1, 1\n@GENERATE, PLAIN2, 1\n" +
                     "@GENERATE, USES_LATER, 1\n"));
  expect_sound();
  EXPECT_EQ((std::vector<std::string>{"PLAIN1", "PLAIN2", "USES_LATER"}),
            names(s.schema.execution_order));
  EXPECT_EQ((std::vector<std::string>{"CHILD"}), names(s.schema.dependency_order));
}

TEST_F(ExecutionOrderTest, AChildThatAnotherChildRefersToIsMadeFirst) {
  ASSERT_EQ(-1,
            load(database("PARENT") + database("FIRST", child_of("PARENT") + refers_to("SECOND")) +
                 database("SECOND", child_of("PARENT")) + "@GENERATE, PARENT, 2\n"));
  expect_sound();
  EXPECT_EQ((std::vector<std::string>{"SECOND", "FIRST"}), names(s.schema.dependency_order));
  EXPECT_EQ((std::vector<std::string>{"SECOND", "FIRST"}), children("PARENT"));
}

TEST_F(ExecutionOrderTest, AWideAndDeepForestIsOrderedOnce) {
  // Each level hangs below the one before, and refers back to a database two levels up.
  std::string lines = database("L0") + database("R0") + "@GENERATE, L0, 1\n@GENERATE, R0, 1\n";
  for (int i = 1; i <= 12; ++i) {
    std::string extra = child_of("L" + std::to_string(i - 1));
    if (i >= 2) extra += refers_to("L" + std::to_string(i - 2));
    lines += database("L" + std::to_string(i), extra);
    lines += database("R" + std::to_string(i), child_of("R0") + refers_to("L" + std::to_string(i)));
  }
  ASSERT_EQ(-1, load(lines));
  expect_sound();
  EXPECT_EQ(12u, db("R0").children.size());
}

// Foreign keys that run in a circle pass the checks of pairs; the order must still end.
TEST_F(ExecutionOrderTest, CirclesThatPassThePairChecksEndTheLoad) {
  struct Row {
    const char* name;
    std::string lines;
    std::vector<std::string> unplaced;
  } rows[] = {
      {"three children in a circle",
       database("TOP") + database("A", child_of("B")) + database("B", child_of("C")) +
           database("C", child_of("A")) + database("FINE", child_of("TOP")),
       {"A", "B", "C"}},
      {"two children that refer to each other",
       database("TOP") + database("A", child_of("TOP") + refers_to("B")) +
           database("B", child_of("TOP") + refers_to("A")),
       {"A", "B"}},
      {"a child that leads into a circle",
       database("TOP") + database("LEADS", child_of("TOP") + refers_to("X")) +
           database("X", child_of("Y")) + database("Y", child_of("Z")) +
           database("Z", child_of("X")),
       {"LEADS", "X", "Y", "Z"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LoadOutcome outcome = load_alone(row.lines + "@GENERATE, TOP, 1\n");
    EXPECT_EQ(1, outcome.code);
    std::vector<std::string> expected{
        "Foreign KEY references form a circle, these Databases cannot be ordered"};
    for (const std::string& name : row.unplaced) expected.push_back("Name: " + name);
    EXPECT_EQ(expected, outcome.rows);
  }
}

TEST_F(ExecutionOrderTest, OrderWritesTheNamedFieldsOnly) {
  ASSERT_EQ(-1, load(database("A", "@FIELD DATA, E, 100, 1, \"Y\"\n@FIELD DATA, F, 1, 1, \"Z\"\n") +
                     database("B") + "@ORDER, A, F;K;\n@GENERATE, A, 1\n@GENERATE, B, 1\n"));
  EXPECT_EQ((std::vector<std::string>{"F", "K"}), output_order("A"));
  EXPECT_EQ((std::vector<std::string>{"K", "D"}), output_order("B"));
}

TEST_F(ExecutionOrderTest, OrderFailuresNameTheDatabaseAndField) {
  struct Row {
    const char* order;
    std::vector<std::string> messages;
  } rows[] = {
      {"@ORDER, NONE, K", {"Cannot find DATABASE name in ORDER command", "DB Name: NONE"}},
      {"@ORDER, A, K;X",
       {"Cannot find FIELD name in ORDER command", "DB Name: A", "Field Name: X"}},
      {"@ORDER, A, K;;D",
       {"Cannot find FIELD name in ORDER command", "DB Name: A", "Field Name: "}},
      {"@ORDER, A, K;D;K", {"FIELD name twice in ORDER command", "DB Name: A", "Field Name: K"}},
      {"@ORDER, A, D;D", {"FIELD name twice in ORDER command", "DB Name: A", "Field Name: D"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.order);
    LoadOutcome outcome = load_alone(database("A") + "@GENERATE, A, 1\n" + row.order + "\n");
    EXPECT_EQ(1, outcome.code);
    EXPECT_EQ(row.messages, outcome.rows);
  }
}

TEST_F(ExecutionOrderTest, AnOrderEntryThatCannotBeAllocatedIsNamed) {
  host.fail_allocation("DB_ORDER_DEF");
  EXPECT_EQ(2, load(database("CUSTOMER") + database("ORDERS", child_of("CUSTOMER")) +
                    "@GENERATE, CUSTOMER, 1\n"));
  std::string expected = "Tried to allocate DB_ORDER_DEF (";
  ASSERT_GE(rows().size(), 4u);
  EXPECT_EQ(expected, rows()[3].substr(0, expected.size()));
}

}  // namespace
}  // namespace synthor::testing
