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

bool refers_only_to_placed(const DB_DEF& db) {
  for (const auto& field : db.fields) {
    bool foreign = field->kind == kPrimaryKeyField || field->kind == kSecondaryKeyField;
    if (foreign && !field->ref_db->placed) return false;
  }
  return true;
}

// Databases whose foreign keys run in a circle (or lead into one) can never be placed.
[[noreturn]] void report_circle(Synthor& s) {
  add_error_message(s, "Foreign KEY references form a circle, these Databases cannot be ordered");
  for (const auto& db : s.schema.databases) {
    if (!db->placed) add_error(s, "Name: %s", db->name.c_str());
  }
  end_run(s, kLevelLoad);
}

// The databases with a PF-KEY, each after every database its foreign keys refer to.
void order_dependencies(Synthor& s) {
  SchemaState& schema = s.schema;
  size_t unplaced = static_cast<size_t>(std::count_if(
      schema.databases.begin(), schema.databases.end(), [](auto& db) { return !db->placed; }));
  while (unplaced > 0) {
    size_t placed_now = 0;
    for (auto& db : schema.databases) {
      if (db->placed || !refers_only_to_placed(*db)) continue;
      schema.dependency_order.push_back(db.get());
      db->placed = true;
      ++placed_now;
    }
    if (placed_now == 0) report_circle(s);
    unplaced -= placed_now;
  }
  for (auto& db : schema.databases) db->placed = false;
  for (DB_DEF* db : schema.execution_order) db->placed = true;
}

// Hangs every database whose PF-KEY refers to `parent` below it, in dependency order, each
// with its own children below it.
size_t attach_children(Synthor& s, DB_DEF& parent) {
  size_t attached = 0;
  for (DB_DEF* child : s.schema.dependency_order) {
    if (child->placed || child->pf_field->ref_db != &parent) continue;
    if (allocation_refused(s, "DB_ORDER_DEF")) {
      out_of_memory(s, "DB_ORDER_DEF", sizeof(DB_ORDER_DEF));
    }
    parent.children.push_back(DB_ORDER_DEF{child});
    child->placed = true;
    attached += 1 + attach_children(s, *child);
  }
  return attached;
}

void attach_all_children(Synthor& s) {
  size_t unplaced = s.schema.dependency_order.size();
  size_t attached = 1;
  while (unplaced > 0 && attached > 0) {
    attached = 0;
    for (DB_DEF* db : s.schema.execution_order) attached += attach_children(s, *db);
    unplaced -= attached;
  }
}

void match_generates(Synthor& s) {
  SchemaState& schema = s.schema;
  for (DB_DEF* db : schema.execution_order) {
    for (auto& entry : schema.generates) {
      if (entry->name.empty() || entry->name != db->name) continue;
      db->generate_count = static_cast<uint32_t>(entry->records);
      entry->name.clear();
      break;
    }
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
