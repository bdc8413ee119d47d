#include "language/input_files.h"
#include "lists/table_files.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/format.h"
#include "core/print.h"
#include "core/records.h"
#include "core/run_state.h"
#include "core/status.h"
#include "core/text.h"
#include "core/titles.h"
#include "core/tracked_files.h"
#include "language/args.h"
#include "language/comments.h"
#include "language/macros.h"

namespace synthor {
namespace {

constexpr int32_t kTableNameLevel = 1;  // the TABLENAME level of VALUELIST
constexpr size_t kNameStart = 11;       // the name follows "@TABLENAME,"

std::string_view key_word(std::string_view line) { return line.substr(0, line.find(',')); }

// A table being loaded from its file.
struct Loading {
  TABLE_DEF& table;
  FILE_DEF& file;
  bool named_by_command;
  bool name_set = false;  // by a @TABLE NAME line of this file
};

// The file and table name lines of the load listing and of the duplicate notice.
void print_table_names(Synthor& s, const FILE_DEF& file, const std::string& name) {
  status_print(s, 1, "File name : \"%s\"\n", file.name.c_str());
  status_print(s, 1, "Table name: \"%s\"\n", name.c_str());
}

// A header line, or the line that ended the header, on the status channel.
void trace_header_line(Synthor& s, const std::string& line) {
  if (trace_wanted(s, kFileName, kResultLine)) status_print(s, 1, ">>>>>>> %s\n", line.c_str());
}

// Removes the table being loaded, the last of the list, and closes its file.
void drop_duplicate(Synthor& s, Loading& load, const std::string& name) {
  std::string stars = repeat_char(s, '*', kScreenWidth);
  status_print(s, 1, "%s\n", stars.c_str());
  print_table_names(s, load.file, name);
  status_print(s, 1, "Table name already Loaded - Not Loading Again\n");
  status_print(s, 1, "%s\n", stars.c_str());
  FILE_DEF& file = load.file;
  s.lists.tables.pop_back();
  close_file(s, &file);
}

// A @TABLE NAME line. Returns false when another table has that name already, and the table
// being loaded has been dropped.
bool set_table_name(Synthor& s, Loading& load, const std::string& line) {
  if (load.name_set) {
    add_error_message(s, "Only one @TABLE NAME command allowed in a TABLE file");
    end_run(s, kLevelLoad);
  }
  if (line.size() <= kNameStart) {
    s.errors.syntax_message = "@TABLE NAME, table-name";
    syntax_error(s, line, static_cast<int>(line.size()));
    return true;
  }
  std::string name = line.substr(kNameStart);
  for (const auto& other : s.lists.tables) {
    if (other.get() != &load.table && other->name == name) {
      drop_duplicate(s, load, name);
      return false;
    }
  }
  if (!load.named_by_command) load.table.name = copy_text(s, name);
  load.name_set = true;
  return true;
}

// A header line by its key word. Returns false when the table has been dropped.
bool handle_header_line(Synthor& s, Loading& load, const std::string& line) {
  std::string word(key_word(line));
  if (word == "@ECHO") {
    echo_command(s, line);
    return true;
  }
  if (word == "@TABLENAME") return set_table_name(s, load, line);
  s.errors.syntax_message = format("Unknown TABLE file command: %s", word.c_str());
  syntax_error(s, line, 0);
  return true;
}

// Reads the header up to @VALUE. Returns false when the table has been dropped.
bool load_header(Synthor& s, Loading& load) {
  bool last = false;
  while (!last) {
    last = read_table_header_line(s, load.file);
    std::string line = s.run.command;
    bool content = !is_comment_line(line);
    if (content) trace_header_line(s, line);
    if (last && !load.name_set) {
      if (!content || key_word(line) != "@TABLENAME") {
        s.errors.syntax_message = "Missing @TABLE NAME from table file";
        syntax_error(s, "", 0);
        return false;
      }
      if (!set_table_name(s, load, line)) return false;
    } else if (content && !handle_header_line(s, load, line)) {
      return false;
    }
  }
  return true;
}

}  // namespace

TABLE_DEF* find_table(Synthor& s, std::string_view name) {
  for (auto& table : s.lists.tables) {
    if (table->name == name) return table.get();
  }
  return nullptr;
}

bool is_comment_line(std::string_view line) {
  return line.empty() || line.compare(0, 2, "@*") == 0;
}

bool read_table_header_line(Synthor& s, FILE_DEF& file) {
  bool more = read_command(s, file);
  std::string& line = s.run.command;
  normalise_text(s, line, kNormaliseCutComment);
  if (!is_comment_line(line)) expand_macros(s, line);
  return !more || key_word(file.line_buffer) == "@VALUE";
}

void table_file_command(Synthor& s, const std::string& command, OpenTableFile open) {
  s.errors.syntax_message = "@TABLE FILE, file-name [,table-name]";
  std::vector<Argument> args = arguments("ttT");
  if (get_args(s, "", command, args, ',') < 0) return;
  bool named = args[2].type != kArgNotGiven;
  if (named && find_table(s, args[2].text) != nullptr) return;

  s.lists.tables.push_back(allocate<TABLE_DEF>(s, "TABLE_DEF"));
  TABLE_DEF& table = *s.lists.tables.back();
  FILE_DEF& file = open(s, args[1].text);
  table.file = &file;
  if (named) table.name = copy_text(s, args[2].text);

  Loading load{table, file, named};
  if (!load_header(s, load)) return;
  trace_header_line(s, file.line_buffer);

  uint32_t count = 0;
  while (read_file(s, file)) {
    if (!comment_block(s, file)) ++count;
  }
  if (count < 2) {
    show_file_context(s);
    add_error_message(s, "Only one value found in TABLE file");
    end_run(s, kLevelLoad);
  }
  table.value_count = count;

  if (trace_wanted(s, kValueList, kTableNameLevel)) {
    std::string rule = repeat_char(s, '-', kScreenWidth);
    status_print(s, 1, "%s\n", rule.c_str());
    print_table_names(s, file, table.name);
    status_print(s, 1, "Entries   : %s\n", comma_number(count).c_str());
    status_print(s, 1, "%s\n", rule.c_str());
  }
}

}  // namespace synthor
