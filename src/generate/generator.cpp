#include "generate/generator.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/file_state.h"
#include "core/status.h"
#include "core/tracked_files.h"
#include "datatypes/registry.h"
#include "generate/conditions.h"
#include "generate/generate_state.h"
#include "generate/interrupts.h"
#include "generate/keys.h"
#include "generate/output_files.h"
#include "generate/output_types.h"
#include "generate/record_plan.h"
#include "language/run_settings.h"
#include "lists/list_state.h"
#include "paths/data_path.h"
#include "schema/schema_state.h"

namespace synthor {
namespace {

DatabaseRun& run_of(Synthor& s, const DB_DEF& db) {
  return s.generate.databases[static_cast<size_t>(db.position)];
}

FieldRun& run_of(Synthor& s, const FIELD_DEF& field) {
  return s.generate.fields[static_cast<size_t>(field.position)];
}

void open_output(Synthor& s, const DB_DEF& db) {
  show_progress(s, true);
  FILE_DEF* output = &open_output_file(s, shard_file_name(s.generate.shard, db.file_name), &db);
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

// One file an output needs: the database's data file, or the schema file beside it.
struct OutputName {
  const DB_DEF* db;
  std::string file_name;  // as the definition gives it
  std::string replaced;   // the full name to delete first, if any
};

// Checks every output before any is created or deleted, and stops the run (level 2) with
// all that stands in the way: a name taken with QUIT (by a file, or by a link even where it
// leads nowhere); with REPLACE, a file that the run has open or reads (so that neither a
// report file nor a definition is lost), one that another run holds locked, and a folder.
// Then opens every output, deleting what REPLACE replaces: a link itself, never its target.
// A named pipe or a device is written as it is, with REPLACE as with QUIT. The schema files
// are written last, while every output is open, so that one which has the name of an output
// file is refused rather than overwritten.
void open_outputs(Synthor& s) {
  std::vector<OutputName> names;
  for (const auto& db : s.schema.databases) {
    names.push_back(OutputName{db.get(), shard_file_name(s.generate.shard, db->file_name), ""});
    std::string schema = schema_file_name(s, *db);
    if (!schema.empty()) names.push_back(OutputName{db.get(), schema, ""});
  }
  bool reported = false;
  bool quit_reported = false;
  auto separate = [&] {
    if (reported) add_error_message(s, "");
    reported = true;
  };
  for (OutputName& output : names) {
    const DB_DEF& db = *output.db;
    std::string name = held_file_name(output.file_name);
    std::string full_name = output_path(s, name);
    NameKind kind = s.host.name_kind(full_name);
    if (kind == NameKind::kNothing || kind == NameKind::kStream) continue;
    if (db.exists_action == kQuitIfExists) {
      separate();
      if (!quit_reported) add_error_message(s, "Cannot create records because output file exists:");
      quit_reported = true;
      add_error(s, "Database Name: %s", db.name.c_str());
      add_error(s, "    File Name: %s", output.file_name.c_str());
    } else if (kind == NameKind::kOther) {
      separate();
      add_error_message(s, "Cannot open file for WRITE (w)");
      add_error_message(s, full_name);
    } else {
      check_not_open(s, name, full_name, true);
      if (kind == NameKind::kFile && s.host.in_use(full_name)) {
        separate();
        add_error_message(s, "Cannot write to a file locked by another run:");
        add_error_message(s, full_name);
      }
      output.replaced = full_name;
    }
  }
  if (reported) end_run(s, kLevelRuntime);

  // Each database in turn: its data file and its schema file made way for, then the output
  // opened (the spinner steps of a run without a conflict are as before).
  std::vector<const DB_DEF*> schemas;
  for (size_t i = 0; i < names.size();) {
    const DB_DEF& db = *names[i].db;
    show_progress(s, true);
    bool has_schema = i + 1 < names.size() && names[i + 1].db == &db;
    for (size_t j = i; j <= i + (has_schema ? 1 : 0); ++j) {
      if (names[j].replaced.empty()) continue;
      show_progress(s, true);
      s.host.remove_file(names[j].replaced);
    }
    if (has_schema) schemas.push_back(&db);
    open_output(s, db);
    i += has_schema ? 2 : 1;
  }
  for (const DB_DEF* db : schemas) {
    show_progress(s, true);
    write_schema_file(s, *db);
  }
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
  // A shard: its stretch of the generator's cycle, and where its counted keys start.
  const ShardSettings& shard = s.generate.shard;
  random_skip(s.settings, shard_skip(shard.index, shard.count));
  for (const auto& db : s.schema.databases) {
    DatabaseRun& run = run_of(s, *db);
    if (db->pf_field == nullptr) {
      run.key_counter = shard_share(db->generate_count, shard.index, shard.count).first + 1;
    } else {
      run.key_counter = shard.index;
      run.key_step = shard.count;
    }
  }
  s.host.watch_interrupts(true);
  open_outputs(s);
  // Each database compiled to its plan makes the records; the step-by-step path, which the
  // plans are tested against, makes them where the run asks for it.
  RecordPlans plans;
  bool planned = !s.generate.reference_path;
  if (planned) compile_plans(s, plans);
  s.lists.tables_keep_passes = planned;  // the reference reads every table value from its file
  int following = static_cast<int>(s.schema.execution_order.size());
  for (const DB_DEF* db : s.schema.execution_order) {
    show_databases_left(s, --following);
    ShardShare share = shard_share(db->generate_count, shard.index, shard.count);
    if (planned) {
      make_plan_records(s, plans, *db, share.first, share.last);
      continue;
    }
    for (uint32_t i = share.first; i < share.last; ++i) {
      show_records_left(s, share.last - i);
      make_top_record(s, *db);
      make_child_records(s, *db);
    }
  }
  if (planned) finish_plans(s, plans);
  for (const auto& db : s.schema.databases) close_output(s, *db);
  s.host.watch_interrupts(false);
  stop_if_interrupted(s);  // one that came after the last record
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
  stop_if_interrupted(s);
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
