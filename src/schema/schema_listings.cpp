/*
 * Prints the schema to the status channel in two forms. Both hand walk_databases a callback that
 * receives a database and its depth: the detailed form prints a block through database_block, the
 * other a single numbered line. The block reads key_field, ref_db, ref_key and cond_field, which
 * check_schema fills in, so the details need a schema that has passed it.
 */
#include "schema/schema_listings.h"

#include "core/context.h"
#include "core/format.h"
#include "core/print.h"
#include "core/titles.h"
#include "schema/database_walk.h"

namespace synthor {
namespace {

// The minimum and maximum shown through this have been checked to be at least 1, so the cast to
// unsigned keeps their value.
std::string count_text(int32_t number) { return comma_number(static_cast<uint32_t>(number)); }

void database_block(Synthor& s, const DB_DEF& db, int depth) {
  std::string prefix = repeat_char(s, '>', depth);
  const char* p = prefix.c_str();
  status_print(s, 1, "%s\n", repeat_char(s, '-', kScreenWidth).c_str());
  status_print(s, 1, "%s   Database: %s\n", p, db.name.c_str());
  // A count of 0 means that no count was given, as for a child database, and the line is left out.
  if (db.generate_count != 0) {
    status_print(s, 1, "%s   Generate: %s Records\n", p, comma_number(db.generate_count).c_str());
  }
  status_print(s, 1, "%s        Key: %s\n", p, db.key_field->name.c_str());
  for (const auto& field : db.fields) {
    const char* name = field->name.c_str();
    switch (field->kind) {
      case kDataField:
        if (!field->has_condition()) status_print(s, 1, "%s       Data: %s\n", p, name);
        break;
      case kPrimaryKeyField:
        status_print(s, 1, "%s      P-Key: %s\n", p, name);
        status_print(s, 1, "%s  reference: %s;%s\n", p, field->ref_db->name.c_str(),
                     field->ref_key->name.c_str());
        status_print(s, 1, "%s   generate: %s to %s Records\n", p, count_text(field->min).c_str(),
                     count_text(field->max).c_str());
        break;
      case kSecondaryKeyField:
        status_print(s, 1, "%s      S-Key: %s\n", p, name);
        status_print(s, 1, "%s        ref: %s;%s\n", p, field->ref_db->name.c_str(),
                     field->ref_key->name.c_str());
        break;
      // The KEY field ends here, since its line was already printed from key_field.
      default:
        break;
    }
  }
  for (const auto& field : db.fields) {
    if (field->kind != kDataField || !field->has_condition()) continue;
    status_print(s, 1, "%s  Cond Data: %s\n", p, field->cond_text.c_str());
    status_print(s, 1, "%s        ref: %s\n", p, field->cond_field->name.c_str());
  }
  int number = 0;
  for (const FIELD_DEF* field : db.output_order) {
    status_print(s, 1, "%s  Order %3d: %s\n", p, ++number, field->name.c_str());
  }
}

}  // namespace

void list_database_details(Synthor& s) {
  status_title(s, "Data Base Details", 2);
  walk_databases(s.schema, [&](const DB_DEF& db, int depth) { database_block(s, db, depth); });
}

void list_execution_order(Synthor& s) {
  status_title(s, "Data Base Relationship / Execution Order", 2);
  int line = 0;
  walk_databases(s.schema, [&](const DB_DEF& db, int depth) {
    // The counter lives outside the callback, so numbering runs on across levels. The second
    // database, at depth 1, gets "  2)" and three spaces before its name.
    std::string prefix = format("%3d)", ++line) + std::string(static_cast<size_t>(depth) * 3, ' ');
    status_print(s, 1, "%s %s\n", prefix.c_str(), db.name.c_str());
  });
}

}  // namespace synthor
