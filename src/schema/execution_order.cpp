#include "schema/execution_order.h"

#include <algorithm>

#include "core/context.h"
#include "core/errors.h"
#include "core/records.h"
#include "core/status.h"
#include "core/text.h"
#include "schema/definitions.h"
#include "schema/schema_listings.h"
#include "schema/schema_state.h"

namespace synthor {
namespace {

bool is_foreign_key(const FIELD_DEF& field) {
  return field.kind == kPrimaryKeyField || field.kind == kSecondaryKeyField;
}

// Databases whose foreign keys run in a circle (or lead into one) can never be placed.
[[noreturn]] void report_circle(Synthor& s) {
  add_error_message(s, "Foreign KEY references form a circle, these Databases cannot be ordered");
  for (const auto& db : s.schema.databases) {
    if (!db->placed) add_error(s, "Name: %s", db->name.c_str());
  }
  end_run(s, kLevelLoad);
}

// The databases with a PF-KEY, each after every database its foreign keys refer to: the
// order that passes over the databases in definition order give, where a pass places each
// database whose foreign keys all refer to placed ones (one placed earlier in the same pass
// counts). A database's pass is therefore the largest, over the databases D it refers to, of
// D's pass (D's pass + 1 when D is defined after it; 0 for a top-level D), and at least 1.
// The passes are worked out in one walk that takes each database once its references have
// theirs, and the order is by pass, then definition order.
void order_dependencies(Synthor& s) {
  SchemaState& schema = s.schema;
  size_t count = schema.databases.size();
  std::vector<int64_t> pass(count, 1);
  std::vector<size_t> waiting(count, 0);            // references still without a pass
  std::vector<std::vector<DB_DEF*>> referrers(count);  // by the position of the referenced
  std::vector<DB_DEF*> ready;
  for (auto& db : schema.databases) {
    if (db->placed) continue;
    for (const auto& field : db->fields) {
      if (!is_foreign_key(*field) || field->ref_db->placed) continue;
      ++waiting[static_cast<size_t>(db->position)];
      referrers[static_cast<size_t>(field->ref_db->position)].push_back(db.get());
    }
    if (waiting[static_cast<size_t>(db->position)] == 0) ready.push_back(db.get());
  }
  std::vector<DB_DEF*>& order = schema.dependency_order;
  for (size_t next = 0; next < ready.size(); ++next) {
    const DB_DEF& referred = *ready[next];
    order.push_back(ready[next]);
    size_t at = static_cast<size_t>(referred.position);
    for (DB_DEF* db : referrers[at]) {
      size_t position = static_cast<size_t>(db->position);
      pass[position] = std::max(pass[position], pass[at] + (referred.position > db->position));
      if (--waiting[position] == 0) ready.push_back(db);
    }
  }
  for (DB_DEF* db : order) db->placed = true;
  if (order.size() + schema.execution_order.size() < count) report_circle(s);
  std::sort(order.begin(), order.end(), [&](const DB_DEF* a, const DB_DEF* b) {
    int64_t pass_a = pass[static_cast<size_t>(a->position)];
    int64_t pass_b = pass[static_cast<size_t>(b->position)];
    return pass_a != pass_b ? pass_a < pass_b : a->position < b->position;
  });
  for (auto& db : schema.databases) db->placed = false;
  for (DB_DEF* db : schema.execution_order) db->placed = true;
}

// Hangs every database with a PF-KEY below the database it refers to. Taken in dependency
// order, each child list is in dependency order; every PF-KEY leads up, parent by parent, to
// a top-level database, so every database of the dependency order finds its place.
void attach_all_children(Synthor& s) {
  for (DB_DEF* child : s.schema.dependency_order) {
    if (allocation_refused(s, "DB_ORDER_DEF")) {
      out_of_memory(s, "DB_ORDER_DEF", sizeof(DB_ORDER_DEF));
    }
    child->pf_field->ref_db->children.push_back(DB_ORDER_DEF{child});
    child->placed = true;
  }
}

void match_generates(Synthor& s) {
  SchemaState& schema = s.schema;
  // Names of entries are distinct, so the first entry still named after a database is the
  // one of its name, if that has not been matched yet.
  for (DB_DEF* db : schema.execution_order) {
    auto found = schema.generate_names.find(db->name);
    if (found == schema.generate_names.end() || found->second->name.empty()) continue;
    db->generate_count = static_cast<uint32_t>(found->second->records);
    found->second->name.clear();
  }
  bool failed = false;
  for (auto& entry : schema.generates) {
    if (entry->name.empty()) continue;
    if (!failed) add_error_message(s, "GENERATE database not used");
    failed = true;
    add_error(s, "Name: %s", entry->name.c_str());
  }
  bool uncounted = false;
  for (DB_DEF* db : schema.execution_order) {
    if (db->generate_count != 0) continue;
    if (!uncounted) add_error_message(s, "Database has no GENERATE statement");
    uncounted = true;
    add_error(s, "Name: %s", db->name.c_str());
  }
  if (failed || uncounted) end_run(s, kLevelLoad);
}

[[noreturn]] void order_failure(Synthor& s, const char* message, const std::string& db,
                                const std::string* field) {
  add_error_message(s, message);
  add_error(s, "DB Name: %s", db.c_str());
  if (field != nullptr) add_error(s, "Field Name: %s", field->c_str());
  end_run(s, kLevelLoad);
}

}  // namespace

void order_databases(Synthor& s) {
  SchemaState& schema = s.schema;
  for (auto& db : schema.databases) {
    if (db->fk_count != 0) continue;
    schema.execution_order.push_back(db.get());
    db->placed = true;
  }
  // A definition without databases (a library of value lists checked on its own) is sound.
  if (schema.databases.empty()) return;
  if (schema.execution_order.empty()) {
    add_error_message(s, "At least one DATABASE must have no foreign keys");
    end_run(s, kLevelLoad);
  }
  for (auto& db : schema.databases) {
    if (db->placed || db->pf_count != 0) continue;
    schema.execution_order.push_back(db.get());
    db->placed = true;
  }
  order_dependencies(s);
  attach_all_children(s);
  match_generates(s);
  resolve_orders(s);
  if (trace_wanted(s, kLoadDatabase, kDatabaseLayoutLevel)) list_database_details(s);
  if (trace_wanted(s, kLoadDatabase, kDatabaseOrderLevel)) list_execution_order(s);
}

void resolve_orders(Synthor& s) {
  for (const auto& entry : s.schema.orders) {
    DB_DEF* db = find_database(s.schema, entry->name);
    if (db == nullptr) {
      order_failure(s, "Cannot find DATABASE name in ORDER command", entry->name, nullptr);
    }
    std::vector<FIELD_DEF*>& order = db->output_order;
    order.clear();
    for (const std::string& name : split_items(s, entry->fields, ';')) {
      FIELD_DEF* field = find_field(*db, name);
      if (field == nullptr) {
        order_failure(s, "Cannot find FIELD name in ORDER command", db->name, &name);
      }
      if (std::find(order.begin(), order.end(), field) != order.end()) {
        order_failure(s, "FIELD name twice in ORDER command", db->name, &name);
      }
      order.push_back(field);
    }
  }
}

}  // namespace synthor
