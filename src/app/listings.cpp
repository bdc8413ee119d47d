#include "app/listings.h"

#include <cstdarg>
#include <string>

#include "core/context.h"
#include "core/file_state.h"
#include "core/format.h"
#include "core/print.h"
#include "core/status.h"
#include "core/titles.h"
#include "datatypes/registry.h"
#include "generate/output_types.h"
#include "lists/list_state.h"
#include "paths/data_path.h"
#include "schema/database_walk.h"

namespace synthor {
namespace {

// Levels of the VALUELIST setting that choose a listing.
constexpr int32_t kTableMemoryLevel = 2;
constexpr int32_t kChoiceMemoryLevel = 64;
constexpr int32_t kCountMemoryLevel = 256;

std::string count_text(int64_t number) { return comma_number(static_cast<uint32_t>(number)); }

void separator(Synthor& s) {
  status_print(s, 1, "%s\n", repeat_char(s, '-', kScreenWidth).c_str());
}

void list_choices(Synthor& s) {
  status_title(s, "Choice List", 2);
  for (const auto& choice : s.lists.choices) {
    status_print(s, 1, "Choice name: \"%s\"\n", choice->name.c_str());
    status_print(s, 1, "Entries    : %6s\n", count_text(choice->value_count).c_str());
    separator(s);
  }
  separator(s);
}

void list_counters(Synthor& s) {
  status_title(s, "Counter List", 2);
  for (const auto& counter : s.lists.counters) {
    status_print(s, 1, "Count name: \"%s\"\n", counter->name.c_str());
  }
  separator(s);
  for (const auto& set : s.lists.countsets) {
    status_print(s, 1, "Count Set name: \"%s\"\n", set->name.c_str());
  }
  separator(s);
}

void list_tables(Synthor& s) {
  status_title(s, "Table List", 2);
  for (const auto& table : s.lists.tables) {
    status_print(s, 1, "File name : \"%s\"\n", table->file->name.c_str());
    status_print(s, 1, "Table name: \"%s\"\n", table->name.c_str());
    status_print(s, 1, "Entries   : %6s\n", count_text(table->value_count).c_str());
    separator(s);
  }
  separator(s);
}

// The label of the n-th specification line (counted from 1).
std::string line_label(const char* first, size_t number) {
  return number == 1 ? std::string(first) : std::to_string(number);
}

void specification_lines(Synthor& s, const char* label, const FieldSpec& spec) {
  size_t number = 0;
  for (const SpecElement& element : spec.elements) {
    std::string text = line_label(label, ++number);
    if (element.kind == kLiteral) {
      status_print(s, 1, "%14s: \"%s\"\n", text.c_str(), element.text.c_str());
    } else {
      const char* type = field_data_types()[static_cast<size_t>(element.kind - 1)].name;
      status_print(s, 1, "%14s: %s;%s\n", text.c_str(), type, element.text.c_str());
    }
  }
}

void condition_lines(Synthor& s, const FIELD_DEF& field) {
  status_print(s, 1, "Cond Reference: %s\n", field.cond_field->name.c_str());
  status_print(s, 1, "   Cond Action: %s if condition met\n",
               field.cond_trigger == kConditionDo ? "Do" : "Skip");
  const ConditionOperands& operands = field.cond_values;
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

void list_database_detail(Synthor& s) {
  status_title(s, "Data Base Detail List", 2);
  for (const auto& db : s.schema.databases) {
    status_print(s, 1, "Data Base Name: %s\n", db->name.c_str());
    status_print(s, 1, "      Generate: %s records\n", comma_number(db->generate_count).c_str());
    status_print(s, 1, "     File Name: %s\n", db->file_name.c_str());
    status_print(s, 1, "        Action: %s\n", action_text(db->exists_action));
    status_print(s, 1, "   Output Type: %s\n", output_type_text(s, db->output_type));
    status_print(s, 1, "     Key Field: %s\n", db->key_field->name.c_str());
    status_print(s, 1, "Secondary Keys: %3d\n", db->sf_count);
    status_print(s, 1, "   Data Fields: %3d\n", db->data_count);
    separator(s);
    for (const auto& field : db->fields) field_details(s, *field);
    separator(s);
  }
  separator(s);
}

// One line on a channel of the caller's choice, counted on that channel.
void channel_print(FILE_DEF& channel, const char* format, ...) SYNTHOR_PRINTF(2, 3);
void channel_print(FILE_DEF& channel, const char* format, ...) {
  va_list args;
  va_start(args, format);
  channel.stream->write(vformat(format, args));
  va_end(args);
  ++channel.line_count;
}

void field_count(FILE_DEF& channel, const FIELD_DEF& field) {
  channel_print(channel, "    Field: %10s %s\n", count_text(field.value_count).c_str(),
                field.name.c_str());
}

bool conditional_data(const FIELD_DEF& field) {
  return field.kind == kDataField && field.has_condition();
}

}  // namespace

void print_listings(Synthor& s) {
  if (trace_wanted(s, kValueList, kChoiceMemoryLevel)) list_choices(s);
  if (trace_wanted(s, kValueList, kCountMemoryLevel)) list_counters(s);
  if (trace_wanted(s, kValueList, kTableMemoryLevel)) list_tables(s);
  if (trace_wanted(s, kShowSetting, kDataPathLevel)) list_data_path(s);
  if (trace_wanted(s, kLoadDatabase, kDatabaseDetailLevel)) list_database_detail(s);
}

void print_statistics(Synthor& s, FILE_DEF& channel) {
  channel.line_count +=
      static_cast<uint32_t>(title_line(s, *channel.stream, "Data Base Statistics", 2));
  walk_databases(s.schema, [&](const DB_DEF& db, int) {
    channel_print(channel, "Database : %s\n", db.name.c_str());
    channel_print(channel, "  Records: %s\n", count_text(db.record_count).c_str());
    for (const auto& field : db.fields) {
      if (!conditional_data(*field)) field_count(channel, *field);
    }
    for (const auto& field : db.fields) {
      if (conditional_data(*field)) field_count(channel, *field);
    }
    channel_print(channel, "%s\n", repeat_char(s, '-', kScreenWidth).c_str());
  });
}

}  // namespace synthor
