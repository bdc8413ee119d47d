#pragma once
// A context that loads a small definition, checks and orders its schema, and checks the
// invariants every ordered schema must hold.
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/errors.h"
#include "fixture.h"
#include "schema/definitions.h"
#include "schema/execution_order.h"
#include "generate/generate_state.h"
#include "schema/schema_state.h"
#include "schema/validation.h"

namespace synthor::testing {

// The exit code of a load, check and order in a context of its own (-1 when all returned),
// and the error rows it left.
struct LoadOutcome {
  int code = -1;
  std::vector<std::string> rows;
};

inline LoadOutcome load_alone(const std::string& lines) {
  TestHost host;
  Synthor s(host);
  start_up(s);
  host.write_file("C:\\WORK\\T.DEF", "SYNTHOR VERSION 1.01\n" + lines);
  LoadOutcome outcome;
  try {
    load_parameters(s, "T.DEF");
    check_schema(s);
    order_databases(s);
  } catch (const RunEnded& ended) {
    outcome.code = ended.exit_code;
  }
  outcome.rows.assign(s.errors.rows.begin(), s.errors.rows.begin() + used_error_rows(s));
  return outcome;
}

class SchemaTest : public SynthorTest {
 protected:
  void SetUp() override { start(); }

  // Loads the lines after a version line; the exit code when the run ended, else -1.
  int load_only(const std::string& lines) {
    host.write_file("C:\\WORK\\T.DEF", "SYNTHOR VERSION 1.01\n" + lines);
    return ends([&] { load_parameters(s, "T.DEF"); });
  }
  // Loads, checks and orders; the exit code when the run ended, else -1.
  int load(const std::string& lines) {
    int code = load_only(lines);
    if (code != -1) return code;
    return ends([&] {
      check_schema(s);
      order_databases(s);
    });
  }

  DB_DEF& db(const std::string& name) {
    DB_DEF* found = find_database(s.schema, name);
    if (found == nullptr) throw std::runtime_error("no database " + name);
    return *found;
  }
  FIELD_DEF& field(const std::string& db_name, const std::string& name) {
    FIELD_DEF* found = find_field(db(db_name), name);
    if (found == nullptr) throw std::runtime_error("no field " + name);
    return *found;
  }

  // The generation state of a database and of a field (once the run state is started).
  DatabaseRun& run(const std::string& name) {
    return s.generate.databases.at(static_cast<size_t>(db(name).position));
  }
  FieldRun& field_run(const std::string& db_name, const std::string& name) {
    return s.generate.fields.at(static_cast<size_t>(field(db_name, name).position));
  }

  static std::vector<std::string> names(const std::vector<DB_DEF*>& list) {
    std::vector<std::string> out;
    for (const DB_DEF* d : list) out.push_back(d->name);
    return out;
  }
  std::vector<std::string> children(const std::string& name) {
    std::vector<std::string> out;
    for (const DB_ORDER_DEF& child : db(name).children) out.push_back(child.db->name);
    return out;
  }
  std::vector<std::string> output_order(const std::string& name) {
    std::vector<std::string> out;
    for (const FIELD_DEF* f : db(name).output_order) out.push_back(f->name);
    return out;
  }

  // What the generator relies on: every link resolved to the KEY of its database, every
  // database reached exactly once by the walk of the execution order and the child lists, a
  // child below the parent its PF-KEY names, and every reference of a child to a database
  // made before it.
  void expect_sound() {
    std::set<const DB_DEF*> visited;
    std::vector<const DB_DEF*> walk;
    for (const DB_DEF* top : s.schema.execution_order) {
      EXPECT_EQ(0, top->pf_count) << top->name;
      EXPECT_NE(0u, top->generate_count) << top->name;
      visit(*top, visited, walk);
    }
    EXPECT_EQ(s.schema.databases.size(), walk.size());
    std::set<const DB_DEF*> made_before(s.schema.execution_order.begin(),
                                        s.schema.execution_order.end());
    for (const DB_DEF* dependent : s.schema.dependency_order) {
      for (const auto& f : dependent->fields) {
        if (f->ref_db != nullptr) {
          EXPECT_TRUE(made_before.count(f->ref_db))
              << dependent->name << " before " << f->ref_db->name;
        }
      }
      made_before.insert(dependent);
    }
    for (const auto& d : s.schema.databases) {
      int keys = 0;
      for (const auto& f : d->fields) {
        if (f->kind == kKeyField) ++keys;
        if (f->kind == kPrimaryKeyField || f->kind == kSecondaryKeyField) {
          ASSERT_NE(nullptr, f->ref_db) << f->name;
          EXPECT_EQ(f->ref_db->key_field, f->ref_key) << f->name;
        }
      }
      EXPECT_EQ(1, keys) << d->name;
      EXPECT_EQ(kKeyField, d->key_field->kind) << d->name;
    }
  }

 private:
  void visit(const DB_DEF& d, std::set<const DB_DEF*>& visited, std::vector<const DB_DEF*>& walk) {
    EXPECT_TRUE(visited.insert(&d).second) << d.name << " reached twice";
    walk.push_back(&d);
    for (const DB_ORDER_DEF& child : d.children) {
      EXPECT_EQ(&d, child.db->pf_field->ref_db) << child.db->name;
      visit(*child.db, visited, walk);
    }
  }
};

}  // namespace synthor::testing
