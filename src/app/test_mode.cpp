#include "app/test_mode.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/errors.h"
#include "core/format.h"
#include "core/print.h"
#include "core/progress.h"
#include "core/text.h"
#include "core/titles.h"
#include "datatypes/registry.h"
#include "host/cp437.h"
#include "language/macros.h"

namespace synthor {
namespace {

// The console takes at most this many characters of a line.
constexpr size_t kMaxEntry = 255;
constexpr int32_t kTestValueLength = 80;

// The next console line, cut after the characters the console takes and at a NUL character,
// which ends a console line; false at the end of the input.
bool read_entry(Synthor& s, std::string& line) {
  settle_progress(s);
  if (!s.host.read_console_line(line)) return false;
  line.resize(std::min(line.find('\0'), std::min(line.size(), kMaxEntry)));
  return true;
}

// Writes the stored messages in a box to the console and to the status channel, and empties
// the error message buffer.
void show_messages(Synthor& s) {
  std::string rule = repeat_char(s, cp437::kHorizontal, 77);
  std::vector<std::string> lines;
  lines.push_back("");
  lines.push_back(format("%c%s%c", cp437::kTopLeft, rule.c_str(), cp437::kTopRight));
  int used = used_error_rows(s);
  for (int i = 0; i < used; ++i) {
    std::string& row = s.errors.rows[i];
    lines.push_back(format("%c %-*s %c", cp437::kVertical, static_cast<int>(kErrorRowWidth),
                           row.c_str(), cp437::kVertical));
    row.clear();
  }
  s.errors.overflow = 0;
  lines.push_back(format("%c%s%c", cp437::kBottomLeft, rule.c_str(), cp437::kBottomRight));

  for (const std::string& line : lines) console_print(s, "%s\n", line.c_str());
  for (const std::string& line : lines) status_print(s, 1, "%s\n", line.c_str());
  s.status_stream().write("\f");
}

// One entry: its transcript, then its messages or its value.
void try_entry(Synthor& s, const std::string& entry) {
  status_print(s, 1, "Entered: \"%s\"\n", entry.c_str());
  std::string text = entry;
  bool expanded = expand_macros_reported(s, text);
  normalise_text(s, text, kNormaliseCutComment);
  status_print(s, 1, " Result: \"%s\"\n", text.c_str());

  FieldSpec spec;
  spec.text = text;
  if (expanded) field_data_syntax(s, spec);
  if (used_error_rows(s) > 0) {
    show_messages(s);
    return;
  }
  std::string value;
  specification_value(s, spec, kTestValueLength, value);
  // A value request that failed reports like the parse: its messages instead of the value.
  if (used_error_rows(s) > 0) {
    show_messages(s);
    return;
  }
  status_print(s, 2, "   Data: \"%s\"\n\n", value.c_str());
  console_print(s, "\n\"%s\"\n", value.c_str());
}

}  // namespace

void run_test_mode(Synthor& s) {
  std::string rule = repeat_char(s, '-', 77);
  console_print(s, "\n\n%s\n", rule.c_str());
  status_print(s, 3, "\n\n%s\n", rule.c_str());
  status_print(s, 1, "Test Configuration - Commands and results follow....\n");

  int entry_number = 1;
  console_print(s, "Enter FIELD TYPE: %4d\n", entry_number);
  std::string line;
  std::string previous;
  while (read_entry(s, line) && !line.empty()) {
    if (line[0] == '=') {
      line = previous;
      console_print(s, "%s", line.c_str());
    } else {
      previous = line;
    }
    try_entry(s, line);
    ++entry_number;
    console_print(s, "\nEnter FIELD TYPE: %4d\n", entry_number);
  }
}

}  // namespace synthor
