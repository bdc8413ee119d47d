/*
 * Turns the links and conditions of a loaded schema from text into pointers and typed operands,
 * and ends the load at a fault. check_schema first takes each database through db_basic_check,
 * which measures specifications, resolves links and parses conditions. After that check_links and
 * check_condition_chains compare fields across databases, which needs ref_db and cond_field
 * already set. The failure helpers add their message before the database and field context, and
 * field_failure takes the database name from schema.current, so that must point to the database
 * being checked.
 */
#include "schema/validation.h"

#include <cstdlib>

#include "core/context.h"
#include "core/errors.h"
#include "core/records.h"
#include "core/text.h"
#include "datatypes/registry.h"
#include "lists/choice_lists.h"
#include "schema/definitions.h"
#include "schema/schema_state.h"

namespace synthor {
namespace {

// Ends the load after the context of the database under validation and the field.
[[noreturn]] void field_failure(Synthor& s, const FIELD_DEF& field) {
  show_db_context(s, s.schema.current->name, field.name);
  end_run(s, kLevelLoad);
}

[[noreturn]] void field_failure(Synthor& s, const FIELD_DEF& field, const char* message) {
  add_error_message(s, message);
  field_failure(s, field);
}

[[noreturn]] void database_failure(Synthor& s, const DB_DEF& db) {
  show_db_context(s, db.name, "");
  end_run(s, kLevelLoad);
}

void check_size(Synthor& s, FIELD_DEF& field) {
  int64_t total = specification_size(s, field.data_spec, field.size);
  // A negative total means the specification could not be measured; this path adds the context but
  // no message of its own.
  if (total < 0) field_failure(s, field);
  // A specification may be shorter than its field or fill it exactly; one byte more ends the load.
  if (total > field.size) {
    add_error(s, "Total data type sizes (%lld) are greater than field size (%d)",
              static_cast<long long>(total), field.size);
    field_failure(s, field);
  }
}

// The wording for one kind of foreign key, so that resolve_link can serve both kinds with the same
// steps.
struct LinkMessages {
  const char* no_database;
  const char* no_field;
  const char* not_key;
};

constexpr LinkMessages kPrimaryLink = {
    "Data Base not found in Primary Foreign Key LINK",
    "Data Base FIELD not found in Primary Foreign Key LINK",
    "Primary Foreign Key LINK must reference KEY field",
};
constexpr LinkMessages kSecondaryLink = {
    "Data Base not found in Secondary Foreign Key LINK",
    "Data Base FIELD not found in Secondary Foreign Key LINK",
    "Secondary Key LINK must reference KEY field",
};

[[noreturn]] void link_failure(Synthor& s, const FIELD_DEF& field, const char* message) {
  add_error_message(s, message);
  add_error(s, "LINK: %s", field.data_spec.text.c_str());
  field_failure(s, field);
}

// Resolves "DBname;Fname" into the database and its KEY field.
void resolve_link(Synthor& s, FIELD_DEF& field, const LinkMessages& messages) {
  const std::string& link = field.data_spec.text;
  // The link may name a database defined further down, because checking starts after the whole
  // definition is loaded.
  DB_DEF* db = find_database(s.schema, text_before(link, ';'));
  if (db == nullptr) link_failure(s, field, messages.no_database);
  field.ref_db = db;
  FIELD_DEF* key = find_field(*db, text_after(link, ';'));
  if (key == nullptr) link_failure(s, field, messages.no_field);
  // The kind is tested instead of comparing with db->key_field, which db_basic_check may not have
  // set yet for a database defined later.
  if (key->kind != kKeyField) link_failure(s, field, messages.not_key);
  field.ref_key = key;
}

bool starts_with(std::string_view text, std::string_view prefix) {
  // substr shortens its length to the text, so "VAL" against "VALUE;" compares unequal without
  // reading past the end.
  return text.substr(0, prefix.size()) == prefix;
}

[[noreturn]] void condition_failure(Synthor& s, const FIELD_DEF& field, const char* message,
                                    const std::string& condition) {
  add_error_message(s, message);
  add_error(s, "Condition: %s", condition.c_str());
  field_failure(s, field);
}

void parse_value_items(Synthor& s, FIELD_DEF& field, std::string_view items) {
  const std::string kind = labelled_record("FIELD Condition", "VAL_DEF");
  // Splitting comes before the quotes are removed, so a semicolon inside quotes stays in its item:
  // "a;b";5 gives a;b and 5.
  for (std::string& text : split_items(s, items, ';')) {
    normalise_text(s, text, kNormaliseRemoveQuotes);
    if (allocation_refused(s, kind)) out_of_memory(s, kind, sizeof(ConditionItem));
    ConditionItem item;
    item.text = copy_text(s, text);
    field.cond_values.items.push_back(std::move(item));
    // The number is classified in the stored item, so the kind and bounds land in the field's own
    // list.
    classify_value(s, field.cond_values.items.back(), field);
  }
}

bool is_foreign_key(const FIELD_DEF& field) {
  return field.kind == kPrimaryKeyField || field.kind == kSecondaryKeyField;
}

}  // namespace

void check_schema(Synthor& s) {
  if (s.schema.databases.empty()) return;
  for (auto& db : s.schema.databases) {
    // Set before the checks, since the error context and the test for a foreign search database
    // both read it.
    s.schema.current = db.get();
    FieldCounts counts = db_basic_check(s, *db);
    db->fk_count = counts.primary + counts.secondary;
    db->pf_count = counts.primary;
    db->sf_count = counts.secondary;
    db->data_count = counts.data;
  }
  check_links(s);
  check_condition_chains(s);
}

FieldCounts db_basic_check(Synthor& s, DB_DEF& db) {
  if (db.fields.empty()) {
    add_error_message(s, "Database does not contain any FIELDS");
    database_failure(s, db);
  }
  FieldCounts counts;
  for (auto& owned : db.fields) {
    FIELD_DEF& field = *owned;
    switch (field.kind) {
      case kKeyField:
        ++counts.keys;
        check_size(s, field);
        // A second KEY would replace the first here, but the count after the loop then ends the
        // load.
        db.key_field = &field;
        break;
      case kPrimaryKeyField:
        ++counts.primary;
        resolve_link(s, field, kPrimaryLink);
        // The condition of a PF-KEY reads a field of the parent, so the link must be resolved
        // first to give the database to search.
        parse_condition(s, *field.ref_db, field);
        if (field.max < 1 || field.min < 1) {
          field_failure(s, field, "Primary Foreign KEY Minimum and Maximum cannot be less that 1");
        }
        // Equal bounds pass: 1 to 1 gives exactly one child record per parent.
        if (field.min > field.max) {
          field_failure(s, field, "Primary Foreign KEY Minimum must be less that Maximum");
        }
        break;
      case kSecondaryKeyField:
        ++counts.secondary;
        resolve_link(s, field, kSecondaryLink);
        break;
      case kDataField:
        ++counts.data;
        check_size(s, field);
        parse_condition(s, db, field);
        break;
      default:
        internal_error(s, "db_basic_check");
        add_error(s, "Unknown FIELD TYPE: %d", field.kind);
        field_failure(s, field);
    }
  }
  if (counts.keys != 1) {
    add_error(s, "Must have only 1 KEY field, found %d", counts.keys);
    database_failure(s, db);
  }
  if (counts.primary + counts.secondary + counts.data < 1) {
    add_error_message(s, "Must have more fields other than just the KEY");
    database_failure(s, db);
  }
  return counts;
}

// Works once per field: it cuts cond_text down to the name, so a second call would find no
// condition type and end the load.
void parse_condition(Synthor& s, DB_DEF& search, FIELD_DEF& field) {
  if (!field.has_condition()) return;
  std::string text = field.cond_text;
  size_t cut = item_end(s, text, 0, ';');
  std::string name = text.substr(0, cut);
  // For "F;VALUE;5;10&20" the name is "F" and the rest "VALUE;5;10&20". Without a separator the
  // rest is empty and ends as an unknown condition type.
  std::string rest = cut < text.size() ? text.substr(cut + 1) : std::string();
  field.cond_text = name;

  FIELD_DEF* target = find_field(search, name);
  if (target == nullptr) {
    add_error_message(s, "Cannot find FIELD name for CONDITION");
    // For a PF-KEY the field was sought in the parent, while the context names the child, so the
    // parent is reported as well.
    if (&search != s.schema.current) {
      add_error(s, "Foreign Key Database: %s", search.name.c_str());
    }
    add_error(s, "Field Name: %s", name.c_str());
    field_failure(s, field);
  }
  if (target->kind != kDataField) {
    field_failure(s, field, "Can only do conditions on non-key fields");
  }
  field.cond_field = target;

  if (rest == "DATA" || rest == "NODATA") {
    field.cond_type = kConditionData;
    field.cond_values.data_flag = rest == "DATA" ? 1 : 0;
  } else if (starts_with(rest, "CHOICE;")) {
    field.cond_type = kConditionChoice;
    CHOICE_DEF* choice = find_choice(s, text_after(rest, ';'));
    if (choice == nullptr) {
      condition_failure(s, field, "Field condition CHOICE name not found", rest);
    }
    field.cond_values.choice = choice;
  } else if (starts_with(rest, "VALUE;")) {
    field.cond_type = kConditionValue;
    // 6 is the length of "VALUE;", leaving the items alone.
    parse_value_items(s, field, std::string_view(rest).substr(6));
  } else {
    condition_failure(s, field, "Unknown field condition type", rest);
  }
}

// One scan decides between number, range and text. Empty text meets no other character and so
// counts as the number 0.
void classify_value(Synthor& s, ConditionItem& item, const FIELD_DEF& field) {
  const std::string& text = item.text;
  // strtol stops at the first character it can't use, so "10&20" gives 10 here and "&5" gives 0.
  item.low = std::strtol(text.c_str(), nullptr, 10);
  bool digit_seen = false;
  bool range = false;
  bool all_read = true;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '-') {
      // A minus is a sign only before the digits of a number: "-5" passes, "5-" ends the load.
      if (digit_seen) {
        field_failure(s, field,
                      "Field condition Value appears numeric, but has minus within a number");
      }
    } else if (c == '&') {
      if (range) {
        field_failure(s, field, "Field condition Value can only have 1 range character '&'");
      }
      item.high = std::strtol(text.c_str() + i + 1, nullptr, 10);
      range = true;
      // The high end starts a new number, so it may carry its own minus, as in "-20&-10".
      digit_seen = false;
    } else if (is_digit(c)) {
      digit_seen = true;
    } else {
      // The scan ends here, so "A-" is text and never reaches the minus test. If "&" came earlier
      // the item stays a range: "1&2X" is 1 to 2.
      all_read = false;
      break;
    }
  }
  if (!range) {
    item.kind = all_read ? kValueNumber : kValueText;
    return;
  }
  item.kind = kValueRange;
  // A high end without digits reads as 0, so "5&A" fails here as 5 to 0, while "3&3" passes.
  if (item.low > item.high) {
    add_error_message(s, "Field condition Value range out of order");
    add_error(s, " Low value: %10ld", item.low);
    add_error(s, "High value: %10ld", item.high);
    field_failure(s, field);
  }
}

void check_links(Synthor& s) {
  for (auto& db : s.schema.databases) {
    for (auto& field : db->fields) {
      if (!is_foreign_key(*field)) continue;
      DB_DEF& other = *field->ref_db;
      if (&other == db.get()) {
        add_error_message(s, "Data Base Foreign KEY FIELD references its own Database");
        db_context_error(s, db->name, field->name);
      }
      for (auto& back : other.fields) {
        // ref_db is null for KEY and DATA fields, so this also passes over fields that are no
        // foreign keys.
        if (back->ref_db != db.get()) continue;
        // Two databases may refer to each other through SF-KEYs alone; a PF-KEY on either side
        // makes the pair circular.
        if (field->kind != kPrimaryKeyField && back->kind != kPrimaryKeyField) continue;
        add_error_message(s, "Data Base Foreign KEY FIELD circular reference");
        show_db_context(s, db->name, field->name);
        add_error_message(s, "Cross References");
        db_context_error(s, other.name, back->name);
      }
    }
  }
}

void check_condition_chains(Synthor& s) {
  for (auto& db : s.schema.databases) {
    for (auto& field : db->fields) {
      const FIELD_DEF* condition = field->cond_field;
      // A field conditioned on itself is caught too, since its condition field then has a
      // condition field.
      if (condition == nullptr || condition->cond_field == nullptr) continue;
      add_error_message(s, "Data Base FIELD Condition secondary condition");
      show_db_context(s, db->name, field->name);
      add_error_message(s, "Secondary Condition");
      db_context_error(s, "", condition->name);
    }
  }
}

}  // namespace synthor
