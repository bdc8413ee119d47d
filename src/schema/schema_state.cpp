/*
 * Looks up databases through the name map and fields by an exact scan in definition order, giving
 * nullptr for no match.
 */
#include "schema/schema_state.h"

namespace synthor {

DB_DEF* find_database(SchemaState& schema, std::string_view name) {
  auto found = schema.database_names.find(name);
  return found == schema.database_names.end() ? nullptr : found->second;
}

FIELD_DEF* find_field(const DB_DEF& db, std::string_view name) {
  for (const auto& field : db.fields) {
    if (field->name == name) return field.get();
  }
  return nullptr;
}

}  // namespace synthor
