/*
 * Turns the text of each schema command into records of s.schema. Apart from @ORDER, each command
 * stores its syntax line, splits its text with get_args and returns before the schema is touched
 * if that gives a negative result. The @FIELD commands share new_field, which appends to
 * s.schema.current, so a @DATABASE has to come before its fields. Links, conditions and the names
 * in @GENERATE and @ORDER are kept as text, because they may name databases that load later. Bad
 * input adds error rows and then calls end_run, which does not return.
 */
#include "schema/definitions.h"

#include <algorithm>
#include <limits>

#include "core/context.h"
#include "core/errors.h"
#include "core/format.h"
#include "core/print.h"
#include "core/records.h"
#include "core/status.h"
#include "core/text.h"
#include "core/titles.h"
#include "datatypes/registry.h"
#include "schema/output_type_names.h"
#include "language/args.h"
#include "schema/schema_state.h"

namespace synthor {
namespace {

// Does not end the run itself, so a caller can add rows of detail before it calls end_run.
void load_error(Synthor& s, bool context, const char* message) {
  if (context) show_file_context(s);
  add_error_message(s, message);
}

// The first steps of every @FIELD command: the field appended to the current database, in
// definition and output order, with its kind and checked name. `context` says whether the
// first two failures show the file and line.
FIELD_DEF& new_field(Synthor& s, const std::string& name, FieldKind kind, bool context) {
  DB_DEF* db = s.schema.current;
  if (db == nullptr) {
    load_error(s, context, "Cannot have a @FIELD definition before a DATABASE has been defined");
    end_run(s, kLevelLoad);
  }
  // db cannot be null here, as end_run above does not return. A repeated name is refused before
  // anything is appended, which keeps names unique within one database; another database may use
  // the same name.
  if (find_field(*db, name) != nullptr) {
    if (context) show_file_context(s);
    add_error(s, "Data Base name: %s", db->name.c_str());
    add_error(s, "Field name already loaded: %s", name.c_str());
    end_run(s, kLevelLoad);
  }
  std::unique_ptr<FIELD_DEF> made = allocate<FIELD_DEF>(s, "FIELD_DEF");
  // The record lives on the heap and db->fields owns it, so this reference and the bare pointer in
  // output_order stay valid when the lists grow.
  FIELD_DEF& field = *made;
  db->fields.push_back(std::move(made));
  db->output_order.push_back(&field);
  // Counted over the whole schema, not within the database: if one database took positions 0 and
  // 1, the first field of the next gets 2.
  field.position = s.schema.field_count++;
  field.kind = kind;
  field.name = name;
  check_name(s, field.name);
  return field;
}

// Returns only for a size in range, so callers can use field.size as a length afterwards.
void check_size(Synthor& s, int32_t size) {
  if (size >= 1 && size <= kMaxFieldSize) return;
  show_file_context(s);
  add_error(s, "FIELD size must be between 0 and %d inclusive", kMaxFieldSize);
  add_error(s, "Found: %d", size);
  end_run(s, kLevelLoad);
}

// Room for a value of the field (`size` characters), asked for where the field loads, so that
// a lack of memory is reported there. The record generation keeps its own values.
void make_value_buffer(Synthor& s, FIELD_DEF& field) {
  get_text_line(s, static_cast<size_t>(field.size), nullptr);
}

const char* kind_word(int32_t kind) {
  switch (kind) {
    case kKeyField:
      return "Key";
    case kPrimaryKeyField:
      return "Primary Foreign Key";
    case kSecondaryKeyField:
      return "Secondary Foreign Key";
    default:
      return "Data";
  }
}

void list_field(Synthor& s, const FIELD_DEF& field) {
  if (!trace_wanted(s, kLoadDatabase, kFieldLoadLevel)) return;
  status_print(s, 1, "Field Name: %s\n", field.name.c_str());
  status_print(s, 1, "      Type: %s\n", kind_word(field.kind));
}

// Runs before any field of the database has loaded, so it can show only the settings of @DATABASE
// itself.
void list_database(Synthor& s, const DB_DEF& db) {
  if (!trace_wanted(s, kLoadDatabase, kDatabaseLoadLevel)) return;
  status_print(s, 1, "%s\n", repeat_char(s, '-', kScreenWidth).c_str());
  status_print(s, 1, "Data Base Name: %s\n", db.name.c_str());
  status_print(s, 1, "     File Name: %s\n", db.file_name.c_str());
  status_print(s, 1, "        Action: %s\n",
               db.exists_action == kReplaceFile ? "Replace if exists" : "QUIT if exists");
  status_print(s, 1, "   Output Type: %s\n", output_type_text(s, db.output_type));
}

// The decimal number at the start of the text; digits beyond the range keep the largest.
int32_t leading_number(std::string_view text) {
  // 64 bits leave room for the step beyond the range before it is cut back. "12X" gives 1, then
  // 12, and stops at the X. In "99999999999" the tenth digit makes 9999999999, which becomes
  // 2147483647, and the eleventh ends at the same value. Without a leading digit the result is 0.
  int64_t value = 0;
  for (char c : text) {
    if (!is_digit(c)) break;
    value = std::min<int64_t>(value * 10 + (c - '0'), std::numeric_limits<int32_t>::max());
  }
  return static_cast<int32_t>(value);
}

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

// Opens a database: it becomes s.schema.current, and the fields that follow go to it until the
// next @DATABASE. Its name must be new in the schema.
void database_command(Synthor& s, const std::string& command) {
  s.errors.syntax_message = "@DATABASE, name, O/P file-name, O/P method, REPLACE | QUIT";
  std::vector<Argument> args = arguments("ttttt");
  if (get_args(s, "", command, args, ',') < 0) return;
  const std::string& name = args[1].text;
  if (const DB_DEF* loaded = find_database(s.schema, name)) {
    add_error(s, "Data Base name already loaded: %s", name.c_str());
    add_error(s, "Data Base output file name is: %s", loaded->file_name.c_str());
    end_run(s, kLevelLoad);
  }
  std::unique_ptr<DB_DEF> made = allocate<DB_DEF>(s, "DB_DEF");
  DB_DEF& db = *made;
  s.schema.databases.push_back(std::move(made));
  // Equal to the index in `databases`. The ordering uses it as an index into its own lists, so the
  // two must stay in step.
  db.position = static_cast<int32_t>(s.schema.databases.size() - 1);
  db.name = name;
  s.schema.database_names.emplace(db.name, &db);
  check_name(s, db.name);
  db.file_name = args[2].text;
  db.output_type = find_output_type(s, args[3].text);
  const std::string& action = args[4].text;
  if (action == "REPLACE") {
    db.exists_action = kReplaceFile;
  } else if (action == "QUIT") {
    db.exists_action = kQuitIfExists;
  } else {
    add_error(s, "Unknown @DATABASE action: %s", action.c_str());
    end_run(s, kLevelLoad);
  }
  s.schema.current = &db;
  list_database(s, db);
}

void field_key_command(Synthor& s, const std::string& command) {
  s.errors.syntax_message = "@FIELD KEY, name, size, type;parms [+type;parms] [+\"Text\"]";
  std::vector<Argument> args = arguments("ttnt");
  if (get_args(s, "", command, args, ',') < 0) return;
  FIELD_DEF& field = new_field(s, args[1].text, kKeyField, false);
  field.size = args[2].number;
  // Without quotes the word marks a counted key, whose specification stays empty. With quotes the
  // argument keeps them, fails this comparison and is parsed as a literal.
  if (args[3].text == "KEYCOUNT") {
    field.counted = true;
  } else {
    field.data_spec.text = std::move(args[3].text);
    field_data_syntax(s, field.data_spec);
  }
  // Must come before make_value_buffer, which turns the size into a size_t, where a negative
  // number would become huge.
  check_size(s, field.size);
  make_value_buffer(s, field);
  field.percent = 100;
  list_field(s, field);
}

// The command gives no size, so there is no size check and no value buffer here. The link is
// stored as text.
void field_pf_key_command(Synthor& s, const std::string& command) {
  s.errors.syntax_message = "@FIELD PF-KEY, name, DBname;Fname, min,max, % | fname;condition";
  std::vector<Argument> args = arguments("tttnnt");
  if (get_args(s, "", command, args, ',') < 0) return;
  FIELD_DEF& field = new_field(s, args[1].text, kPrimaryKeyField, true);
  field.data_spec.text = std::move(args[2].text);
  field.min = args[3].number;
  field.max = args[4].number;
  DB_DEF& db = *s.schema.current;
  // The ordering hangs a database below the one its single pf_field refers to, so a second parent
  // would have no place.
  if (db.pf_field != nullptr) {
    load_error(s, true, "Can only have one primary foreign key field");
    end_run(s, kLevelLoad);
  }
  db.pf_field = &field;
  std::string& last = args[5].text;
  // The first character decides: "25" is a percentage without a condition, while "F;DATA" becomes
  // the text of a DO condition. So does "-5;DATA", as a minus sign is no digit.
  if (is_digit(last[0])) {
    field.percent = leading_number(last);
    field.cond_trigger = kNoCondition;
  } else {
    field.cond_trigger = kConditionDo;
    field.cond_text = std::move(last);
  }
  list_field(s, field);
}

void field_sf_key_command(Synthor& s, const std::string& command) {
  s.errors.syntax_message = "@FIELD SF-KEY, name, DBname;Fname";
  std::vector<Argument> args = arguments("ttt");
  if (get_args(s, "", command, args, ',') < 0) return;
  FIELD_DEF& field = new_field(s, args[1].text, kSecondaryKeyField, true);
  field.data_spec.text = std::move(args[2].text);
  field.cond_trigger = kNoCondition;
  list_field(s, field);
}

void field_data_command(Synthor& s, const std::string& command) {
  s.errors.syntax_message =
      "@FIELD DATA,name,%,size,type;parms[+type;parms][,SKIP|DO;name;condition]";
  // The capital T lets the last argument be left out; it then arrives as kArgNotGiven.
  std::vector<Argument> args = arguments("ttnntT");
  if (get_args(s, "", command, args, ',') < 0) return;
  FIELD_DEF& field = new_field(s, args[1].text, kDataField, true);
  field.percent = args[2].number;
  field.data_spec.text = std::move(args[4].text);
  field_data_syntax(s, field.data_spec);
  field.size = args[3].number;
  if (field.percent < 0 || field.percent > 100) {
    load_error(s, true, "FIELD percent must be between 0 and 100 inclusive");
    add_error(s, "Found: %d", field.percent);
    end_run(s, kLevelLoad);
  }
  check_size(s, field.size);
  make_value_buffer(s, field);

  // Only the trigger word and its semicolon are cut off: "DO;F;DATA" leaves "F;DATA", and a bare
  // "DO;" leaves an empty condition text.
  const Argument& condition = args[5];
  if (condition.type == kArgNotGiven) {
    field.cond_trigger = kNoCondition;
  } else if (starts_with(condition.text, "DO;")) {
    field.cond_trigger = kConditionDo;
    field.cond_text = condition.text.substr(3);
  } else if (starts_with(condition.text, "SKIP;")) {
    field.cond_trigger = kConditionSkip;
    field.cond_text = condition.text.substr(5);
  } else {
    load_error(s, true, "Unknown FIELD DATA condition trigger type");
    add_error(s, "Found: %s", condition.text.c_str());
    syntax_error(s, condition.text, 0);
    return;
  }
  list_field(s, field);
}

// The name is not looked up here, so the command may come before its @DATABASE. match_generates
// later ends the load for a name that fits no top-level database.
void generate_command(Synthor& s, const std::string& command) {
  s.errors.syntax_message = "@GENERATE, db-name , records";
  std::vector<Argument> args = arguments("ttn");
  if (get_args(s, "", command, args, ',') < 0) return;
  const std::string& name = args[1].text;
  if (s.schema.generate_names.count(name) != 0) {
    load_error(s, true, "Data Base already has GENERATE command");
    add_error(s, "DB Name: %s", name.c_str());
    end_run(s, kLevelLoad);
  }
  // A negative count would be read as some four thousand million records.
  if (args[2].number < 0) {
    load_error(s, true, "GENERATE record count cannot be negative");
    add_error(s, "Found: %d", args[2].number);
    end_run(s, kLevelLoad);
  }
  std::unique_ptr<GENERATE_DEF> entry = allocate<GENERATE_DEF>(s, "GENERATE_DEF");
  entry->name = name;
  entry->records = args[2].number;
  // The map holds a bare pointer. Moving the unique_ptr into `generates` hands over ownership but
  // leaves the entry where it is, so the pointer stays valid.
  s.schema.generate_names.emplace(name, entry.get());
  s.schema.generates.push_back(std::move(entry));
}

// Splits at the first comma only: "A,K;D,E" gives the name "A" and the field text "K;D,E".
// resolve_orders looks both up once the whole schema is loaded.
void order_command(Synthor& s, const std::string& command) {
  size_t at = argument_start(command);
  if (at >= command.size()) {
    load_error(s, true, "ORDER must have DATABASE name");
    end_run(s, kLevelLoad);
  }
  std::string_view rest = std::string_view(command).substr(at);
  size_t comma = item_end(s, rest, 0, ',');
  std::string_view name = rest.substr(0, comma);
  std::string_view fields = comma < rest.size() ? rest.substr(comma + 1) : std::string_view();
  if (fields.empty()) {
    load_error(s, true, "ORDER must have at least one field");
    end_run(s, kLevelLoad);
  }
  // resolve_orders clears the output order for each entry, so a second entry for the same database
  // would replace the first.
  for (const auto& entry : s.schema.orders) {
    if (entry->name == name) {
      load_error(s, true, "Data Base already has ORDER command");
      add_error(s, "DB Name: %s", std::string(name).c_str());
      end_run(s, kLevelLoad);
    }
  }
  std::unique_ptr<ORDER_DEF> entry = allocate<ORDER_DEF>(s, "ORDER_DEF");
  // Both are views into `command`, so the entry takes copies of its own.
  entry->name = copy_text(s, name);
  entry->fields = copy_text(s, fields);
  s.schema.orders.push_back(std::move(entry));
}

}  // namespace synthor
