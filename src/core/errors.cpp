/*
 * Collects error messages in a fixed set of rows and ends the run by throwing RunEnded with the
 * exit level. Reporting functions append rows through add_error_message; some return to the
 * caller, others go on to end_run. For a level other than 0, end_run hands over to error_summary,
 * which writes the stored rows in a box, closes the files and throws. Rows are not cleared here,
 * so a second summary shows the earlier messages again.
 */
#include "core/errors.h"
#include "core/file_use_report.h"

#include <algorithm>
#include <cstring>

#include "core/context.h"
#include "core/format.h"
#include "core/progress.h"
#include "core/run_ended.h"
#include "core/text.h"
#include "core/titles.h"
#include "core/tracked_files.h"
#include "host/cp437.h"

namespace synthor {

const char* level_name(int level) {
  switch (level) {
    case kLevelLoad:
      return "Load Definitions";
    case kLevelRuntime:
      return "Runtime";
    case kLevelInternal:
      return "Internal";
    default:
      return "";
  }
}

// Blanking comes before the cut, because the mark that replaces the 75th character is itself
// outside the printable range and would be blanked too.
void add_error_message(Synthor& s, std::string_view text) {
  std::string row(text);
  for (char& c : row) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 32 || u > 126) c = ' ';
  }
  if (row.size() > kErrorRowWidth) {
    row.resize(kErrorRowWidth);
    row[kErrorRowWidth - 1] = cp437::kRightGuillemet;
  }
  // An empty row counts as free, so an empty message is stored as one blank to keep its place.
  if (row.empty()) row.assign(1, ' ');
  for (std::string& slot : s.errors.rows) {
    if (slot.empty()) {
      slot = std::move(row);
      return;
    }
  }
  // All 20 rows are taken: the last one gives way to a notice. The first message too many makes
  // overflow 1 and the notice says 20 + 1 = 21 reached.
  ++s.errors.overflow;
  s.errors.rows[kErrorRows - 1] =
      format("Error Buffer Overflow : (Max %d) : (Reached %d)", kErrorRows,
             kErrorRows + static_cast<int>(s.errors.overflow));
}

std::string row_text(std::string_view text) {
  std::string row(text);
  std::replace(row.begin(), row.end(), '\0', ' ');
  return row;
}

void add_error(Synthor& s, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = vformat(format, args);
  va_end(args);
  add_error_message(s, text);
}

// Stopping at the first empty row is enough, since messages always take the first free one and
// leave no gaps.
int used_error_rows(const Synthor& s) {
  int used = 0;
  while (used < kErrorRows && !s.errors.rows[used].empty()) ++used;
  return used;
}

void show_file_line(Synthor& s, const std::string& name, uint32_t line) {
  add_error(s, "File Name  : %s", name.c_str());
  add_error(s, "Line Number: %s", comma_number(line).c_str());
  add_error_message(s, "");
}

void show_file_context(Synthor& s) {
  const FILE_DEF* file = s.files.current_input;
  if (file == nullptr) return;
  show_file_line(s, file->name, static_cast<uint32_t>(file->command_start_line));
}

void syntax_error(Synthor& s, std::string_view input, int column) {
  add_error_message(s, "");
  add_error_message(s, "Syntax error in definition file");
  if (!s.test_mode()) show_file_context(s);
  if (!s.errors.syntax_message.empty()) {
    if (!input.empty()) {
      add_error(s, "Syntax: %s", s.errors.syntax_message.c_str());
      add_error(s, "Input : %s", row_text(input).c_str());
      // The 8 extra dashes span the "Input : " label. Column 5 gives 13 dashes, so the caret
      // stands under the input character that has five before it. From column 67 on the row is too
      // long and ends in the cut mark instead.
      if (column != 0) {
        std::string caret(static_cast<size_t>(column) + 8, '-');
        caret += '^';
        if (caret.size() > 256) caret.resize(256);
        add_error_message(s, caret);
      }
    } else {
      add_error_message(s, "Syntax");
      add_error_message(s, s.errors.syntax_message);
    }
  }
  // In test mode the caller gets control back, with the report left in the rows.
  if (!s.test_mode()) end_run(s, kLevelLoad);
}

void show_db_context(Synthor& s, std::string_view database, std::string_view field) {
  if (!database.empty()) {
    add_error(s, "Database: %s", row_text(database).c_str());
  }
  if (!field.empty()) {
    add_error(s, "   Field: %s", row_text(field).c_str());
  }
}

void db_context_error(Synthor& s, std::string_view database, std::string_view field) {
  show_db_context(s, database, field);
  end_run(s, kLevelLoad);
}

void internal_error(Synthor& s, std::string_view function) {
  add_error_message(s,
                    " * * * * * * * * *   I N T E R N A L    E R R O R  * * * * * * * * *");
  add_error(s, "Occurred in function: %s()", std::string(function).c_str());
}

void recursion_error(Synthor& s, std::string_view function) {
  add_error(s, "Reached MAXIMUM function recursion count of %d", 50);
  add_error(s, "Function Name: %s()", std::string(function).c_str());
  end_run(s, kLevelRuntime);
}

namespace {

// The summary that ends a run with an error level. A second summary (after a close failed)
// finds the File Use Report written already; if the error file is closed by then, it goes to
// the console.
[[noreturn]] void error_summary(Synthor& s, int level) {
  // The message channel may have lost its stream by the time of a second summary; the console then
  // takes its place.
  FILE_DEF* channel = s.files.message_channel;
  if (channel->stream == nullptr) channel = &s.files.console_error;
  bool error_file = channel != &s.files.console_error;
  Stream& out = *channel->stream;

  if (s.errors.file_use_report_pending) {
    // Cleared before the report is written, so a summary started while writing it would not begin
    // it again.
    s.errors.file_use_report_pending = false;
    channel->line_count += static_cast<uint32_t>(file_use_report(s, out));
  }
  std::string title = format("Error Occurred (level %d) %s", level, level_name(level));
  channel->line_count += static_cast<uint32_t>(title_line(s, out, title, 7));

  // 77 rule characters and two corners make 79, the width of a row: 75 of text, two blanks and two
  // borders.
  std::string rule = repeat_char(s, cp437::kHorizontal, 77);
  print(out, "%c%s%c\n", cp437::kTopLeft, rule.c_str(), cp437::kTopRight);
  int used = used_error_rows(s);
  for (int i = 0; i < used; ++i) {
    print(out, "%c %-75s %c\n", cp437::kVertical, s.errors.rows[i].c_str(), cp437::kVertical);
  }
  print(out, "%c%s%c\n", cp437::kBottomLeft, rule.c_str(), cp437::kBottomRight);
  channel->line_count += static_cast<uint32_t>(used + 2);
  if (error_file) out.write("\f");

  // Closing waits until the report is out, since the channel may be one of these files and the
  // File Use Report shows them still open.
  close_file(s, nullptr);

  Stream& console = s.console_error();
  if (error_file) {
    print(console, " \nError Occurred (level %d)  %s\n\n", level, level_name(level));
    print(console, "Error file is: %s\n", channel->name.c_str());
  }
  console.write("\a");
  settle_progress(s);
  throw RunEnded{level};
}

}  // namespace

void end_if_console_failed(Synthor& s) {
  struct Channel {
    Stream& stream;
    const char* name;
  };
  // Each stream flushed, so that every failure is found.
  Channel channels[] = {{s.console_output(), "OUTPUT"}, {s.console_error(), "ERROR"}};
  bool failed = false;
  for (const Channel& channel : channels) {
    if (channel.stream.flush()) continue;
    add_error(s, "ERROR WRITING STANDARD %s", channel.name);
    // A failure code of 0 means there is no reason to give, so that row is left out.
    if (int code = channel.stream.failure_code()) add_error(s, "Reason: %s", std::strerror(code));
    failed = true;
  }
  if (failed) end_run(s, kLevelRuntime);
}

void end_run(Synthor& s, int level) {
  // The check applies to level 0 only. Its own failure comes back here with level 2, which skips
  // it and so cannot loop.
  if (level == kLevelNone) end_if_console_failed(s);
  if (level != kLevelNone) error_summary(s, level);
  close_file(s, nullptr);
  settle_progress(s);
  throw RunEnded{kLevelNone};
}

}  // namespace synthor
