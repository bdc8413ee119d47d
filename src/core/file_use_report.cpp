/*
 * Writes a table with one entry per tracked file under a title block, counting the lines as it
 * goes. The records are only read, and without any the function returns before writing even the
 * title.
 */
#include "core/file_use_report.h"

#include "core/context.h"
#include "core/format.h"
#include "core/print.h"
#include "core/titles.h"
#include "core/tracked_files.h"
#include "host/cp437.h"

namespace synthor {

int file_use_report(Synthor& s, Stream& out) {
  if (s.files.files.empty()) return 0;
  int lines = title_line(s, out, "File Use Report", 0);
  const char bar = cp437::kVertical;
  print(out, "No.%c%-*s%c%11s%c%-6s%c%s\n", bar, 42, " Name", bar, "Lines", bar, "Type", bar,
        "Status");
  std::string rule = repeat_char(s, cp437::kHorizontal, kScreenWidth);
  print(out, "%s\n", rule.c_str());
  lines += 2;
  int number = 0;
  for (const auto& record : s.files.files) {
    print(out, "%3d%c", ++number, bar);
    if (record->name.size() <= 42) {
      write_text(out, record->name, 42);  // "%-*s" with 42
    } else {
      // A longer name takes a line of its own; the 46 blanks (3 for the number, 1 for the bar, 42
      // for the name) bring the next bar back into its column.
      write_text(out, record->name);  // "%s\n%*s" with the name, 46 and ""
      print(out, "\n%*s", 46, "");
      ++lines;
    }
    print(out, "%c%11s%c%-6s%c%s\n", bar, comma_number(record->line_count).c_str(), bar,
          record->is_input() ? "INPUT" : "OUTPUT", bar, status_word(*record).c_str());
    ++lines;
  }
  print(out, "\n%s\n", rule.c_str());
  return lines + 2;
}

}  // namespace synthor
