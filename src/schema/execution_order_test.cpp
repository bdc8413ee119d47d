/*
 * Checks the lists that order_databases makes: top-level databases in execution_order, those with
 * a PF-KEY in dependency_order and in the child list of their parent. The helpers build definition
 * texts, and small schemas are compared with orders written out by hand. Random schemas are
 * compared with reference_order, which repeats plain passes over the databases where the real code
 * works the passes out in one walk. The remaining tests cover circles, @ORDER and a refused
 * allocation.
 */
#include "schema/execution_order.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include "schema/schema_state.h"
#include "schema_fixture.h"

namespace synthor::testing {
namespace {

using ExecutionOrderTest = SchemaTest;

// A database named `name` with a counted key K, one DATA field and the given extra lines.
std::string database(const std::string& name, const std::string& fields = "") {
  // Each database has the same key K, so any of them can be the target of a link that ends in
  // ";K".
  return "@DATABASE, " + name + ", " + name + ".DAT, COMMA, REPLACE\n" +
         "@FIELD KEY, K, 6, KEYCOUNT\n@FIELD DATA, D, 100, 1, \"X\"\n" + fields;
}

// To be used once per database, as a second PF-KEY ends the load.
std::string child_of(const std::string& parent) {
  return "@FIELD PF-KEY, P, " + parent + ";K, 1, 2, 100\n";
}

// A database with several references needs a different `field` for each, since a repeated field
// name ends the load.
std::string refers_to(const std::string& other, const std::string& field = "S") {
  return "@FIELD SF-KEY, " + field + ", " + other + ";K\n";
}

// The @GENERATE lines stand in the opposite order to the databases, so the counts can only be
// right if they are matched by name. ORDERS is a child and keeps a count of 0.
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
  // match_generates clears the name of an entry once it is used, so empty names show that both
  // were matched.
  for (const auto& entry : s.schema.generates) EXPECT_EQ("", entry->name);
}

// USES_LATER is defined first but has a foreign key, so it follows both databases that have none.
// Without a PF-KEY it is still top-level and needs its own @GENERATE; CHILD alone goes into the
// dependency order.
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

// SECOND refers only to the top-level PARENT and gets pass 1. FIRST refers to SECOND, which is
// defined after it, and so gets pass 1 + 1 = 2, although it comes first in the definition.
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
  // L1 to L12 form one chain, each below the level before; L1 has no level two above it, hence the
  // test on i. Each of R1 to R12 hangs directly below R0, which therefore ends with twelve
  // children.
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
  // TOP is in each row because a schema in which every database has a foreign key ends earlier,
  // with another message. FINE can be placed and so must not be named. LEADS is in no circle
  // itself, but it waits for X, which is never placed.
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
    // The names are expected in definition order, the order in which report_circle goes through
    // the databases.
    for (const std::string& name : row.unplaced) expected.push_back("Name: " + name);
    EXPECT_EQ(expected, outcome.rows);
  }
}

// The order as the passes and the recursive attachment of the steps of order_databases
// make it, step by step: the reference that the ordering must give for every schema.
struct ReferenceOrder {
  std::vector<std::string> dependency_order;
  std::map<std::string, std::vector<std::string>> children;
  std::vector<std::string> unplaced;  // when foreign keys run in a circle
};

// Takes the children of `parent` in dependency order and goes down into each before the next one.
// A child is marked as placed before the call for its own children, so none is attached twice.
void reference_attach(const DB_DEF& parent, const std::vector<const DB_DEF*>& dependency_order,
                      std::set<const DB_DEF*>& placed, ReferenceOrder& out) {
  for (const DB_DEF* child : dependency_order) {
    if (placed.count(child) || child->pf_field->ref_db != &parent) continue;
    out.children[parent.name].push_back(child->name);
    placed.insert(child);
    reference_attach(*child, dependency_order, placed, out);
  }
}

// Starts from the top-level databases, so execution_order must be filled already. Each pass goes
// through the databases in definition order and places those whose references are all placed,
// until a pass places none. `placed` changes during a pass: if A refers to B, both can go in the
// same pass when B is defined first, otherwise A waits for a later one.
ReferenceOrder reference_order(const SchemaState& schema) {
  ReferenceOrder out;
  std::set<const DB_DEF*> placed(schema.execution_order.begin(), schema.execution_order.end());
  std::vector<const DB_DEF*> dependency_order;
  for (bool placed_some = true; placed_some;) {
    placed_some = false;
    for (const auto& db : schema.databases) {
      if (placed.count(db.get())) continue;
      bool ready = true;
      for (const auto& f : db->fields) {
        bool foreign = f->kind == kPrimaryKeyField || f->kind == kSecondaryKeyField;
        if (foreign && !placed.count(f->ref_db)) ready = false;
      }
      if (!ready) continue;
      placed.insert(db.get());
      dependency_order.push_back(db.get());
      out.dependency_order.push_back(db->name);
      placed_some = true;
    }
  }
  for (const auto& db : schema.databases) {
    if (!placed.count(db.get())) out.unplaced.push_back(db->name);
  }
  if (!out.unplaced.empty()) return out;
  // The set now takes a second meaning, the databases that already hang somewhere; the top-level
  // ones count as such from the start.
  placed.clear();
  placed.insert(schema.execution_order.begin(), schema.execution_order.end());
  for (const DB_DEF* top : schema.execution_order) {
    reference_attach(*top, dependency_order, placed, out);
  }
  return out;
}

// Schemas of up to 14 databases with foreign keys drawn at random, definition order mixed:
// the order is the reference's, and a circle names the same databases.
TEST_F(ExecutionOrderTest, TheOrderIsTheStepByStepOrderForRandomSchemas) {
  // A fixed start value, so each run of the test draws the same schemas.
  uint32_t state = 2024;
  auto draw = [&state](uint32_t below) {
    state = state * 22695477u + 1u;
    // Takes 15 bits from the upper half of the state, because the low bits of such a generator
    // repeat after few steps. `below` must not be 0.
    return ((state >> 16) & 0x7FFF) % below;
  };
  int ordered = 0;
  int circles = 0;
  for (int round = 0; round < 600; ++round) {
    // Gives 2 to 14 databases, so that draw(count - 1) below has at least one value to choose
    // from.
    uint32_t count = 2 + draw(13);
    std::string lines;
    for (uint32_t i = 0; i < count; ++i) {
      std::string extra;
      std::string name = "D" + std::to_string(i);
      // D0 gets no foreign key of either kind, which guarantees a top-level database in each
      // round. The others become children in about two cases out of three.
      bool child = i > 0 && draw(3) != 0;
      if (child) {
        uint32_t parent = draw(count - 1);
        // The draw has one value fewer than there are databases and steps over i, so that no
        // database refers to itself: with 4 databases and i = 2, the draws 0, 1 and 2 give D0, D1
        // and D3.
        extra += child_of("D" + std::to_string(parent >= i ? parent + 1 : parent));
      } else {
        // Only for top-level databases, as an entry that names a child would end the load as not
        // used.
        lines += "@GENERATE, " + name + ", 1\n";
      }
      for (uint32_t k = 0, n = i > 0 ? draw(3) : 0; k < n; ++k) {
        uint32_t other = draw(count - 1);
        extra += refers_to("D" + std::to_string(other >= i ? other + 1 : other),
                           "S" + std::to_string(k));
      }
      lines += database(name, extra);
    }
    SCOPED_TRACE(lines);
    // Each round has a host and a state of its own, so no databases or error rows carry over from
    // the one before.
    TestHost round_host;
    Synthor round_s(round_host);
    start_up(round_s);
    round_host.write_file("C:\\WORK\\T.DEF", "SYNTHOR VERSION 1.01\n" + lines);
    int code = -1;
    // Set just before the ordering starts, to tell a run that ended in the load or the checks from
    // one that ended in order_databases.
    bool checked = false;
    try {
      load_parameters(round_s, "T.DEF");
      check_schema(round_s);
      checked = true;
      order_databases(round_s);
    } catch (const RunEnded& ended) {
      code = ended.exit_code;
    }
    if (!checked) continue;  // a pair of links that the checks refuse
    SchemaState& schema = round_s.schema;
    for (auto& db : schema.databases) db->placed = false;
    for (DB_DEF* db : schema.execution_order) db->placed = true;
    // The reference takes execution_order from the schema under test, so these rounds compare the
    // dependency order and the child lists but not the order of the top-level databases.
    ReferenceOrder reference = reference_order(schema);
    if (!reference.unplaced.empty()) {
      ++circles;
      EXPECT_EQ(1, code);
      std::vector<std::string> expected{
          "Foreign KEY references form a circle, these Databases cannot be ordered"};
      for (const std::string& name : reference.unplaced) expected.push_back("Name: " + name);
      EXPECT_EQ(expected, std::vector<std::string>(round_s.errors.rows.begin(),
                                                   round_s.errors.rows.begin() +
                                                       used_error_rows(round_s)));
      continue;
    }
    ++ordered;
    EXPECT_EQ(-1, code);
    EXPECT_EQ(reference.dependency_order, names(schema.dependency_order));
    for (const auto& db : schema.databases) {
      std::vector<std::string> made;
      for (const DB_ORDER_DEF& entry : db->children) made.push_back(entry.db->name);
      // For a database without children the map gives a new empty list, which matches an empty
      // child list.
      EXPECT_EQ(reference.children[db->name], made) << db->name;
    }
  }
  // The rounds hold both kinds in good number.
  EXPECT_GT(ordered, 150);
  EXPECT_GT(circles, 30);
}

// @ORDER replaces the output order, so D and E drop out of A, and the semicolon at the end adds no
// empty name. B has no @ORDER and keeps its definition order.
TEST_F(ExecutionOrderTest, OrderWritesTheNamedFieldsOnly) {
  ASSERT_EQ(-1, load(database("A", "@FIELD DATA, E, 100, 1, \"Y\"\n@FIELD DATA, F, 1, 1, \"Z\"\n") +
                     database("B") + "@ORDER, A, F;K;\n@GENERATE, A, 1\n@GENERATE, B, 1\n"));
  EXPECT_EQ((std::vector<std::string>{"F", "K"}), output_order("A"));
  EXPECT_EQ((std::vector<std::string>{"K", "D"}), output_order("B"));
}

// An empty name between two semicolons is looked up like any other and fails, which is why one row
// expects a field name with nothing after the colon.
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
  // ORDERS is the only child, so its entry in the list of CUSTOMER is the allocation refused. The
  // exit code is 2, where the errors in the definition above give 1.
  EXPECT_EQ(2, load(database("CUSTOMER") + database("ORDERS", child_of("CUSTOMER")) +
                    "@GENERATE, CUSTOMER, 1\n"));
  std::string expected = "Tried to allocate DB_ORDER_DEF (";
  // Stops the test here if there are too few rows, before index 3 is read.
  ASSERT_GE(rows().size(), 4u);
  EXPECT_EQ(expected, rows()[3].substr(0, expected.size()));
}

}  // namespace
}  // namespace synthor::testing
