// TABLE: the values of a loaded table file in file order, each a given number of times, and
// the first value again after the last. Values are read from the open file one at a time.
#include <algorithm>
#include <vector>

#include "core/byte_copy.h"
#include "core/context.h"
#include "core/errors.h"
#include "core/file_state.h"
#include "core/progress.h"
#include "core/print.h"
#include "core/status.h"
#include "core/status_state.h"
#include "core/text.h"
#include "core/tracked_files.h"
#include "datatypes/element_plan.h"
#include "datatypes/registry.h"
#include "language/args.h"
#include "language/comments.h"
#include "language/input_files.h"
#include "language/macro_state.h"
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

// Whether the values of a table may come from a kept pass: the run writes no trace of the
// lines it reads, is not trying specifications (where a faulty line is reported and the run
// goes on), and no other table reads the same file.
bool may_keep_pass(const Synthor& s, const TABLE_DEF& table) {
  if (!s.lists.tables_keep_passes || s.test_mode()) return false;
  if (trace_wanted(s, kFileName, kFileLine) || trace_wanted(s, kFileName, kFileOpen)) return false;
  for (const auto& other : s.lists.tables) {
    if (other.get() != &table && other->file == table.file) return false;
  }
  return true;
}

constexpr size_t kMostKeptReads = 4096;
constexpr size_t kMostKeptBytes = size_t{1} << 20;

void stop_keeping(TABLE_DEF& table) {
  table.keeps_pass = false;
  std::vector<TABLE_DEF::Read>().swap(table.pass);
}

// Keeps the read just made. The pass starts with the first read that went round to the first
// value line; the next such read is its twin, and from then on the pass replays.
void keep_read(const Synthor& s, TABLE_DEF& table, const TABLE_DEF::Read& read, bool went_round,
               bool had_macro) {
  if (had_macro || !may_keep_pass(s, table)) return stop_keeping(table);
  if (went_round && !table.pass.empty()) {
    table.replays = true;
    table.next_read = 1 % table.pass.size();
    return;
  }
  if (!went_round && table.pass.empty()) return;  // before the first round
  table.kept_bytes += read.value.size() + sizeof read;
  if (table.pass.size() == kMostKeptReads || table.kept_bytes > kMostKeptBytes) {
    return stop_keeping(table);
  }
  table.pass.push_back(read);
}

// The next value of a replaying pass, with what reading its lines did: a spinner step for
// each line and for the end of the file, the lines counted, the file the current input.
void replay_read(Synthor& s, TABLE_DEF& table) {
  const TABLE_DEF::Read& read = table.pass[table.next_read];
  if (++table.next_read == table.pass.size()) table.next_read = 0;
  FILE_DEF& file = *table.file;
  for (uint32_t step = 0; step < read.steps; ++step) show_progress(s, true);
  file.line_count += read.lines;
  s.files.last_checked = &file;
  s.macros.line_number_due = &file;
  if (s.files.current_input != &file) {
    set_macro(s, "FILENAME", file.name);
    s.files.current_input = &file;
  }
  table.current.assign(read.value);
}

// Reads the next value line into the table's current value; at the end of the file it goes
// on from the first value line.
void next_value(Synthor& s, TABLE_DEF& table) {
  if (table.replays) return replay_read(s, table);
  FILE_DEF& file = *table.file;
  uint32_t steps_before = s.status.progress_counter;
  uint32_t lines_before = file.line_count;
  bool had_macro = false;
  for (bool wrapped = false;; wrapped = true) {
    while (read_file(s, file)) {
      if (comment_block(s, file)) continue;
      table.current.assign(file.line_buffer);
      // Without a reference there is nothing to replace.
      if (table.current.find('<') != std::string::npos) {
        had_macro = true;
        expand_macros(s, table.current);
      }
      // The line is normalised already: without a quote or a backslash (and its "@*" cut off
      // when it was read) this pass would change nothing.
      if (table.current.find_first_of("\"\\") != std::string::npos ||
          table.current.find("@*") != std::string::npos) {
        normalise_text(s, table.current, kNormaliseCutComment | kNormaliseRemoveQuotes);
      }
      if (table.keeps_pass) {
        keep_read(s, table,
                  TABLE_DEF::Read{table.current, s.status.progress_counter - steps_before,
                                  file.line_count - lines_before},
                  wrapped, had_macro);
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

namespace {

// The element's table at the value it gives now: positioned on its first use, and moved on to
// its next value once the current one has been given its number of times.
TABLE_DEF& current_table(Synthor& s, TableParams& p) {
  TABLE_DEF& table = *p.table;
  if (table.value_start == 0) position_table(s, table);
  if (table.repeat >= p.count) {
    next_value(s, table);
    table.repeat = 0;
  }
  return table;
}

}  // namespace

bool work_table(Synthor& s, ElementParams& params, int request, int length, std::string& out) {
  TableParams& p = static_cast<TableParams&>(params);
  TABLE_DEF& table = current_table(s, p);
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

uint32_t table_value(Synthor& s, ElementParams& params, int length, char* out) {
  TableParams& p = static_cast<TableParams&>(params);
  TABLE_DEF& table = current_table(s, p);
  ++table.repeat;
  size_t count = std::min(table.current.size(), value_cut(p.size_given ? p.size : length));
  copy_bytes(out, table.current.data(), count);
  return static_cast<uint32_t>(count);
}

void plan_table(Synthor&, ElementParams& params, int length, ElementOp& op) {
  op.tag = ElementTag::kTable;
  op.use = kTableType - 1;
  op.params = &params;
  op.request_length = length;
}

}  // namespace synthor
