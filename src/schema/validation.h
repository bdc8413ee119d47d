#pragma once
// The checks of keys, links, sizes and conditions after loading. Each resolves what the
// @FIELD commands could only keep as text; the first fault names the database and field and
// ends the load (level 1).
#include <cstdint>

namespace synthor {

struct Synthor;
struct DB_DEF;
struct FIELD_DEF;
struct ConditionItem;

struct FieldCounts {
  int32_t keys = 0;
  int32_t primary = 0;
  int32_t secondary = 0;
  int32_t data = 0;
};

// Checks every database in definition order, stores its counts, then the links between
// databases and the chains of conditions. Returns only when the schema is sound.
void check_schema(Synthor& s);
// Checks one database (the current one) and its fields, resolving links and conditions.
FieldCounts db_basic_check(Synthor& s, DB_DEF& db);
// Resolves the field's condition against the fields of `search`: the condition field, its
// type and operands; cond_text keeps only the field name. Nothing without a condition.
void parse_condition(Synthor& s, DB_DEF& search, FIELD_DEF& field);
// Sets the kind and the numbers of a VALUE item of the field's condition.
void classify_value(Synthor& s, ConditionItem& item, const FIELD_DEF& field);
// Foreign keys to their own database, and pairs of databases that refer to each other
// through at least one PF-KEY.
void check_links(Synthor& s);
// Conditions whose condition field has a condition itself.
void check_condition_chains(Synthor& s);

}  // namespace synthor
