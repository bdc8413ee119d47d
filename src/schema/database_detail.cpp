/*
 * Writes a listing of every database and its fields to the status channel. For each database a
 * header block comes first, then one block per field, whose kind decides which lines follow the
 * name, size and usage. Specifications and conditions have helpers of their own, shared by the
 * field kinds that carry them. Each print call writes one line and passes 1, which keeps the
 * channel's line counter in step with the output.
 */
#include "schema/database_detail.h"

#include <string>

#include "core/context.h"
#include "core/format.h"
#include "core/print.h"
#include "core/titles.h"
#include "datatypes/registry.h"
#include "schema/output_type_names.h"
#include "lists/list_state.h"
#include "schema/schema_state.h"

namespace synthor {
namespace {

// The cast keeps the low 32 bits, so a number prints as itself only from 0 to 4294967295.
std::string count_text(int64_t number) { return comma_number(static_cast<uint32_t>(number)); }

void separator(Synthor& s) {
  status_print(s, 1, "%s\n", repeat_char(s, '-', kScreenWidth).c_str());
}

// The label of the n-th specification line (counted from 1).
std::string line_label(const char* first, size_t number) {
  // Only the first line carries the label; later ones show their number, so three elements read
  // "Data Type", "2", "3".
  return number == 1 ? std::string(first) : std::to_string(number);
}

void specification_lines(Synthor& s, const char* label, const FieldSpec& spec) {
  size_t number = 0;
  for (const SpecElement& element : spec.elements) {
    std::string text = line_label(label, ++number);
    // Literals must be split off before the table lookup below, as they are printed in quotes and
    // without a type name.
    if (element.kind == kLiteral) {
      status_print(s, 1, "%14s: \"%s\"\n", text.c_str(), element.text.c_str());
    } else {
      // Type kinds count from 1 but the table from 0, so kind 1 reads entry 0.
      const char* type = field_data_types()[static_cast<size_t>(element.kind - 1)].name;
      // The width of 14 right-aligns the label, so its colon lines up with the fixed labels: "Data
      // Type" gets five leading spaces.
      status_print(s, 1, "%14s: %s;%s\n", text.c_str(), type, element.text.c_str());
    }
  }
}

// Call this only when has_condition() holds, since cond_field is used without a null check.
void condition_lines(Synthor& s, const FIELD_DEF& field) {
  status_print(s, 1, "Cond Reference: %s\n", field.cond_field->name.c_str());
  status_print(s, 1, "   Cond Action: %s if condition met\n",
               field.cond_trigger == kConditionDo ? "Do" : "Skip");
  const ConditionOperands& operands = field.cond_values;
  // The condition type decides which operand is read: the item list, the data flag or the choice.
  // The choice pointer must be set when its type is selected.
  switch (field.cond_type) {
    case kConditionValue: {
      size_t number = 0;
      for (const ConditionItem& item : operands.items) {
        std::string text = line_label("Cond Value", ++number);
        status_print(s, 1, "%14s: \"%s\"\n", text.c_str(), item.text.c_str());
      }
      break;
    }
    case kConditionData:
      status_print(s, 1, "     Cond Data: %sData Present\n", operands.data_flag ? "" : "No ");
      break;
    case kConditionChoice:
      status_print(s, 1, "   Cond Choice: %s\n", operands.choice->name.c_str());
      break;
    default:
      break;
  }
}

// The reference lines follow ref_db and ref_key without a test, so both key kinds that print them
// need these pointers set. A secondary foreign key shows only its reference, with no specification
// or condition.
void field_details(Synthor& s, const FIELD_DEF& field) {
  status_print(s, 1, "    Field Name: %s\n", field.name.c_str());
  status_print(s, 1, "          Size: %3d characters\n", field.size);
  status_print(s, 1, "         Usage: %3d%%\n", field.percent);
  switch (field.kind) {
    case kDataField:
      status_print(s, 1, "          Type: DATA\n");
      specification_lines(s, "Data Type", field.data_spec);
      if (field.has_condition()) condition_lines(s, field);
      break;
    case kSecondaryKeyField:
      status_print(s, 1, "          Type: Secondary Foreign Key\n");
      status_print(s, 1, "           ref: %s;%s\n", field.ref_db->name.c_str(),
                   field.ref_key->name.c_str());
      break;
    case kPrimaryKeyField:
      status_print(s, 1, "          Type: Primary Foreign Key\n");
      specification_lines(s, "Data Type", field.data_spec);
      status_print(s, 1, "     Reference: %s;%s\n", field.ref_db->name.c_str(),
                   field.ref_key->name.c_str());
      status_print(s, 1, "      Generate: %s to %s Records\n", count_text(field.min).c_str(),
                   count_text(field.max).c_str());
      if (field.has_condition()) condition_lines(s, field);
      break;
    case kKeyField:
      status_print(s, 1, "          Type: KEY\n");
      specification_lines(s, "Data Type", field.data_spec);
      break;
    default:
      status_print(s, 1, "          Type: Unknown !!\n");
      break;
  }
  separator(s);
}

const char* action_text(int32_t action) {
  switch (action) {
    case kReplaceFile:
      return "Replace if exists";
    case kQuitIfExists:
      return "QUIT if exists";
    default:
      return "Unknown Action!!";
  }
}

}  // namespace

// Databases and fields appear in their stored order. Each database needs its key field set,
// because its name is read unchecked.
void list_database_detail(Synthor& s) {
  status_title(s, "Data Base Detail List", 2);
  for (const auto& db : s.schema.databases) {
    status_print(s, 1, "Data Base Name: %s\n", db->name.c_str());
    status_print(s, 1, "      Generate: %s records\n", comma_number(db->generate_count).c_str());
    status_print(s, 1, "     File Name: %s\n", db->file_name.c_str());
    status_print(s, 1, "        Action: %s\n", action_text(db->exists_action));
    status_print(s, 1, "   Output Type: %s\n", output_type_text(s, db->output_type));
    status_print(s, 1, "     Key Field: %s\n", db->key_field->name.c_str());
    // These two counts are the stored totals, not taken from the field loop below.
    status_print(s, 1, "Secondary Keys: %3d\n", db->sf_count);
    status_print(s, 1, "   Data Fields: %3d\n", db->data_count);
    separator(s);
    for (const auto& field : db->fields) field_details(s, *field);
    // The last field has already ended with a rule, so this second one marks the end of the
    // database; after the last database a third closes the list.
    separator(s);
  }
  separator(s);
}

}  // namespace synthor
