// TABLE: the values of a loaded table file in file order, each a given number of times, and
// the first value again after the last. Values are read from the open file one at a time.
#include <vector>

#include "core/context.h"
#include "core/errors.h"
#include "core/print.h"
#include "core/text.h"
#include "core/tracked_files.h"
#include "datatypes/element_plan.h"
#include "datatypes/registry.h"
#include "language/args.h"
#include "language/comments.h"
#include "language/input_files.h"
#include "language/macros.h"
#include "lists/table_files.h"

namespace synthor {
namespace {

struct TableParams : ElementParams {
  bool size_given = false;
  int32_t size = 0;
  int32_t count = 1;  // how many times each value is given before the next one
  TABLE_DEF* table = nullptr;
};

// Outside TEST a failure shows where it was found and ends the run.
std::unique_ptr<ElementParams> refuse(Synthor& s, const std::string& message) {
  if (!s.test_mode()) show_file_context(s);
  add_error_message(s, message);
  if (!s.test_mode()) end_run(s, kLevelLoad);
  return nullptr;
}

// Reads the next value line into the table's current value; at the end of the file it goes
// on from the first value line.
void next_value(Synthor& s, TABLE_DEF& table) {
  FILE_DEF& file = *table.file;
  for (bool wrapped = false;; wrapped = true) {
    while (read_file(s, file)) {
      if (comment_block(s, file)) continue;
      table.current.assign(file.line_buffer);
      // Without a reference there is nothing to replace.
      if (table.current.find('<') != std::string::npos) expand_macros(s, table.current);
      // The line is normalised already: without a quote or a backslash (and its "@*" cut off
      // when it was read) this pass would change nothing.
      if (table.current.find_first_of("\"\\") != std::string::npos ||
          table.current.find("@*") != std::string::npos) {
        normalise_text(s, table.current, kNormaliseCutComment | kNormaliseRemoveQuotes);
      }
      return;
    }
    // Only a file changed since it was loaded can have no value at all.
    if (wrapped) {
      add_error(s, "No value found in TABLE file: %s", file.name.c_str());
      end_run(s, kLevelRuntime);
    }
    seek_file(s, file, table.value_start);
  }
}

// The first use of a table: its file from the beginning, the header read again, the position
// of the first value line kept, and the first value read.
void position_table(Synthor& s, TABLE_DEF& table) {
  FILE_DEF& file = *table.file;
  rewind_file(s, file);
  while (!read_table_header_line(s, file)) {
  }
  table.value_start = file_position(file);
  next_value(s, table);
}

}  // namespace

std::unique_ptr<ElementParams> parse_table(Synthor& s, std::string_view params) {
  std::vector<Argument> args = arguments("NtN");
  if (get_args(s, "TABLE", params, args, ';') < 0) return nullptr;
  auto parsed = std::make_unique<TableParams>();
  parsed->size_given = args[0].type != kArgNotGiven;
  parsed->size = parsed->size_given ? args[0].number : 0;
  parsed->count = args[2].type != kArgNotGiven ? args[2].number : 1;
  if (parsed->count < 1) return refuse(s, "Cannot have a TABLE Sequence that is less that 1");
  parsed->table = find_table(s, args[1].text);
  if (parsed->table == nullptr) {
    return refuse(s, format("Cannot find TABLE name: %s", args[1].text.c_str()));
  }
  return parsed;
}

bool work_table(Synthor& s, ElementParams& params, int request, int length, std::string& out) {
  TableParams& p = static_cast<TableParams&>(params);
  TABLE_DEF& table = *p.table;
  if (table.value_start == 0) position_table(s, table);
  if (table.repeat >= p.count) {
    next_value(s, table);
    table.repeat = 0;
  }
  if (request == kCheck) return true;
  ++table.repeat;
  if (request == kSize) {
    size_answer(p.size_given, p.size, out);
  } else {
    out.assign(table.current);
    cut_value(out, kMaxElementValue, p.size_given ? p.size : length);
  }
  return true;
}

void plan_table(Synthor&, ElementParams& params, int length, ElementOp& op) {
  op.tag = ElementTag::kTable;
  op.use = kTableType - 1;
  op.params = &params;
  op.request_length = length;
}

}  // namespace synthor
