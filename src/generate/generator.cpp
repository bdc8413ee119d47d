#include "generate/generator.h"

#include <charconv>

#include "core/context.h"
#include "core/errors.h"
#include "core/file_state.h"
#include "core/status.h"
#include "core/tracked_files.h"
#include "datatypes/registry.h"
#include "generate/conditions.h"
#include "generate/generate_state.h"
#include "generate/keys.h"
#include "generate/output_files.h"
#include "generate/output_types.h"
#include "language/run_settings.h"
#include "paths/data_path.h"
#include "schema/schema_state.h"

namespace synthor {
namespace {

// A console progress line built without a format call, since one is written per record.
class ProgressLine {
 public:
  ProgressLine& put(char c) {
    if (length_ < sizeof text_) text_[length_++] = c;
    return *this;
  }
  // The text right-aligned in `width` columns, as "%*s" writes it.
  ProgressLine& right(std::string_view text, size_t width) {
    for (size_t i = text.size(); i < width; ++i) put(' ');
    for (char c : text) put(c);
    return *this;
  }
  void write(Synthor& s) { s.host.standard_error().write(std::string_view(text_, length_)); }

 private:
  char text_[96];
  size_t length_ = 0;
};

// "1,234,567" into `buffer`, as comma_number gives it.
std::string_view grouped(uint64_t number, char (&buffer)[32]) {
  char digits[24];
  size_t count = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
  size_t out = 0;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0 && (count - i) % 3 == 0) buffer[out++] = ',';
    buffer[out++] = digits[i];
  }
  return std::string_view(buffer, out);
}

DatabaseRun& run_of(Synthor& s, const DB_DEF& db) {
  return s.generate.databases[static_cast<size_t>(db.position)];
}

FieldRun& run_of(Synthor& s, const FIELD_DEF& field) {
  return s.generate.fields[static_cast<size_t>(field.position)];
}

void open_output(Synthor& s, const DB_DEF& db) {
  show_progress(s, true);
  FILE_DEF* output = &open_output_file(s, db.file_name, &db);
  run_of(s, db).output = output;
  write_output(s, db.output_type, output, 0, kBeginFile, "");
}

void close_output(Synthor& s, const DB_DEF& db) {
  FILE_DEF* output = run_of(s, db).output;
  if (output == nullptr) return;
  show_progress(s, true);
  write_output(s, db.output_type, output, 0, kEndFile, "");
  close_output_file(s, *output);
}

// Opens every output, deleting an existing file with REPLACE; existing files with QUIT are
// all reported before the run ends. A file that the run has open or reads is refused before
// REPLACE could delete it, so that neither a report file nor a definition is lost.
void open_outputs(Synthor& s) {
  bool conflict = false;
  for (const auto& db : s.schema.databases) {
    show_progress(s, true);
    std::string name = held_file_name(db->file_name);
    std::string full_name = output_path(s, name);
    if (s.host.file_exists(full_name)) {
      if (db->exists_action == kQuitIfExists) {
        add_error_message(s, conflict ? "" : "Cannot create records because output file exists:");
        add_error(s, "Database Name: %s", db->name.c_str());
        add_error(s, "    File Name: %s", db->file_name.c_str());
        conflict = true;
        continue;
      }
      check_not_open(s, name, full_name, true);
      show_progress(s, true);
      s.host.remove_file(full_name);
    }
    open_output(s, *db);
  }
  if (conflict) end_run(s, kLevelRuntime);
}

// The key a PF-KEY or SF-KEY field carries in the record being made; an empty text (never a
// null view) when it has none.
std::string_view key_text(Synthor& s, const FIELD_DEF& field) {
  if (field.kind == kPrimaryKeyField) return run_of(s, *field.ref_db).key_text;
  const FieldRun& run = run_of(s, field);
  if (!run.has_key_entry) return "";
  return run_of(s, *field.ref_db).keys->key(run.key_entry);
}

void write_record(Synthor& s, const DB_DEF& db, std::string_view key) {
  std::vector<OutputField>& fields = s.generate.record_fields;
  fields.clear();
  for (const FIELD_DEF* field : db.output_order) {
    switch (field->kind) {
      case kKeyField:
        fields.push_back(OutputField{field->size, key});
        break;
      case kPrimaryKeyField:
        fields.push_back(OutputField{field->ref_key->size, key_text(s, *field)});
        break;
      case kSecondaryKeyField:
        fields.push_back(OutputField{field->ref_key->size, key_text(s, *field),
                                     !run_of(s, *field).has_key_entry});
        break;
      default:
        fields.push_back(OutputField{field->size, run_of(s, *field).value});
        break;
    }
  }
  write_output_record(s, db.output_type, run_of(s, db).output, fields);
}

// Counts the record and the fields that had a value in it, for the statistics.
void count_values(Synthor& s, const DB_DEF& db) {
  for (const auto& field : db.fields) {
    FieldRun& run = run_of(s, *field);
    switch (field->kind) {
      case kKeyField:
        ++run.value_count;
        break;
      case kPrimaryKeyField:
      case kSecondaryKeyField:
        if (!key_text(s, *field).empty()) ++run.value_count;
        break;
      default:
        if (!run.value.empty()) ++run.value_count;
        break;
    }
  }
  ++run_of(s, db).record_count;
}

// The number of records of a child database below the parent record just made: none unless
// the parent record gets a group (by its percentage or its condition), else min to max.
uint32_t child_group_size(Synthor& s, const DB_DEF& db) {
  const FIELD_DEF& link = *db.pf_field;
  bool group = link.cond_trigger == kNoCondition
                   ? random_draw(s.settings) % 100 <= link.percent
                   : test_condition(link, run_of(s, *link.cond_field).value);
  if (!group) return 0;
  return static_cast<uint32_t>(random_between(s.settings, link.min, link.max));
}

}  // namespace

void start_run_state(Synthor& s) {
  GenerateState& g = s.generate;
  g.databases.clear();
  g.databases.resize(s.schema.databases.size());
  g.fields.clear();
  g.fields.resize(static_cast<size_t>(s.schema.field_count));
  for (const auto& db : s.schema.databases) {
    for (const auto& field : db->fields) {
      if (field->kind == kDataField) run_of(s, *field).value.reserve(static_cast<size_t>(field->size));
    }
  }
}

void generate_records(Synthor& s) {
  start_run_state(s);
  prepare_key_stores(s);
  open_outputs(s);
  char count[32];
  int following = static_cast<int>(s.schema.execution_order.size());
  for (const DB_DEF* db : s.schema.execution_order) {
    --following;
    char number[8];
    std::string_view left(number,
                          static_cast<size_t>(std::to_chars(number, number + 8, following).ptr - number));
    ProgressLine()
        .put(s.status.progress_char)
        .put(' ')
        .right(s.generate.progress_text, 10)
        .put(' ')
        .right("", 10)
        .put(' ')
        .right(left, 3)
        .put(' ')
        .put('\r')
        .write(s);
    for (uint32_t i = 0; i < db->generate_count; ++i) {
      ProgressLine()
          .put(s.status.progress_char)
          .put(' ')
          .right(s.generate.progress_text, 10)
          .put(' ')
          .right(grouped(db->generate_count - i, count), 10)
          .put('\r')
          .write(s);
      make_top_record(s, *db);
      make_child_records(s, *db);
    }
  }
  for (const auto& db : s.schema.databases) close_output(s, *db);
}

void make_top_record(Synthor& s, const DB_DEF& db) {
  DatabaseRun& run = run_of(s, db);
  make_key(s, db, run.key_text);
  key_data(s, run, run.key_text);
  make_record(s, db, run.key_text);
}

void make_child_records(Synthor& s, const DB_DEF& parent) {
  // Depth first: after each child record come the groups below it, then the next record of
  // its group; after a group, the group of the next child database. The levels under way
  // are kept in a list rather than on the stack, so a chain of any depth can be made.
  std::vector<ChildGroups>& levels = s.generate.child_groups;
  levels.clear();
  levels.push_back(ChildGroups{&parent.children});
  while (!levels.empty()) {
    ChildGroups& level = levels.back();
    if (level.left == 0) {
      if (level.next == level.children->size()) {
        levels.pop_back();
        continue;
      }
      level.db = (*level.children)[level.next++].db;
      level.left = child_group_size(s, *level.db);
      continue;
    }
    --level.left;
    const DB_DEF& db = *level.db;
    DatabaseRun& run = run_of(s, db);
    make_key(s, db, run.key_text);
    key_data(s, run, run.key_text);
    make_record(s, db, run.key_text);
    if (!db.children.empty()) levels.push_back(ChildGroups{&db.children});
  }
}

void make_record(Synthor& s, const DB_DEF& db, std::string_view key) {
  show_progress(s, false);
  for (const auto& field : db.fields) {
    FieldRun& run = run_of(s, *field);
    switch (field->kind) {
      case kDataField:
        if (field->has_condition() || random_draw(s.settings) % 100 > field->percent) {
          run.value.clear();
        } else {
          specification_value(s, field->data_spec, field->size, run.value);
        }
        break;
      case kSecondaryKeyField:
        run.has_key_entry = pick_key(s, run_of(s, *field->ref_db), run.key_entry);
        break;
      default:
        break;
    }
  }
  for (const auto& field : db.fields) {
    if (field->kind != kDataField || !field->has_condition()) continue;
    FieldRun& run = run_of(s, *field);
    if (test_condition(*field, run_of(s, *field->cond_field).value)) {
      specification_value(s, field->data_spec, field->size, run.value);
    }
  }
  write_record(s, db, key);
  count_values(s, db);
}

}  // namespace synthor
