/*
 * Redirects the error report or the status channel to a file of its own. Each command takes the
 * name from its text, closes the file that an earlier command opened, and points the channel at
 * the record open_report_file returns. Output written to that channel afterwards lands below the
 * titles.
 */
#include "report/report_files.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/print.h"
#include "core/program_title.h"
#include "core/text.h"
#include "core/titles.h"
#include "core/tracked_files.h"
#include "datatypes/date_commands.h"
#include "paths/file_opening.h"

namespace synthor {

FILE_DEF& open_report_file(Synthor& s, std::string_view name, std::string_view title) {
  FILE_DEF& file = create_report_file(s, name);
  file.line_count += static_cast<uint32_t>(title_line(s, *file.stream, title, 1, created_text(s)));
  file.line_count += static_cast<uint32_t>(program_title(s, *file.stream));
  return file;
}

void errorfile_command(Synthor& s, const std::string& command) {
  std::string name = command.substr(argument_start(command));
  // The flag is false while the channel is still the console record, which is not closed here.
  // Closing first lets the command name the same file again, as a file still open is refused.
  if (s.errors.error_file_opened) close_file(s, s.files.message_channel);
  if (name.empty()) {
    s.errors.syntax_message = "@ERRORFILE, [drive] [path] filename";
    syntax_error(s, "", 0);
    return;
  }
  s.files.message_channel = &open_report_file(s, name, "**  E R R O R   F I L E  **");
  s.errors.error_file_opened = true;
}


void status_file_command(Synthor& s, const std::string& command) {
  size_t comma = command.find(',');
  if (comma == std::string::npos || comma + 1 >= command.size()) {
    s.errors.syntax_message = "@STATUSFILE, [drive] [path] filename";
    // Without a comma the error position is the end of the command, otherwise the comma itself:
    // "@STATUSFILE" and "@STATUSFILE," both give 11.
    syntax_error(s, command, static_cast<int>(comma == std::string::npos ? command.size() : comma));
    return;
  }
  if (s.files.status_channel != &s.files.console_output) close_file(s, s.files.status_channel);
  FILE_DEF& file =
      open_report_file(s, command.substr(comma + 1), "**  S T A T U S   F I L E  **");
  s.files.status_channel = &file;
  console_print(s, "  \nUsing STATUS file: %s\n", file.name.c_str());
}

}  // namespace synthor
