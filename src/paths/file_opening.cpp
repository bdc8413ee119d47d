/*
 * Turns a name from a definition into an open, tracked file. Reading finds the name along the
 * search folders and then runs the opening checks on the stream. Writing builds an output path,
 * and a report also gets extra refusals and a line wrapper. Both writers share create_file and
 * differ only in the flag they pass.
 */
#include "paths/file_opening.h"

#include <memory>
#include <string>

#include "core/context.h"
#include "core/errors.h"
#include "core/tracked_files.h"
#include "host/whole_lines.h"
#include "language/input_files.h"
#include "language/run_settings.h"
#include "paths/data_path.h"

namespace synthor {

FILE_DEF& open_input_file(Synthor& s, std::string_view given_name, CloseFunction custom_close) {
  std::string name = tracked_file_name(s, given_name, "r");
  std::string full_name = find_input_file(s, name);
  FILE_DEF& file = open_tracked_file(s, name, full_name, "r", std::move(custom_close));
  begin_input_file(s, file);
  return file;
}

namespace {

FILE_DEF& create_file(Synthor& s, std::string_view given_name, bool for_report) {
  std::string name = tracked_file_name(s, given_name, "w");
  std::string full_name = make_output_path(s, name);
  if (for_report) {
    // Both refusals must come before the open below, because mode "w" empties an existing file.
    check_not_open(s, name, full_name, true);
    // The inputs that follow are not known yet: a data file is never emptied for a report.
    if (is_synthor_data_file(s.host, full_name)) {
      add_error_message(s, "Cannot write a report over a SYNTHOR data file:");
      add_error_message(s, full_name);
      end_run(s, kLevelRuntime);
    }
  }
  FILE_DEF& file = open_tracked_file(s, name, full_name, "w");
  if (for_report) {
    // The wrapper takes over the raw stream, so file.stream must be pointed at it again or writes
    // would bypass it.
    file.owned = std::make_unique<WholeLines>(std::move(file.owned));
    file.stream = file.owned.get();
  }
  check_disk_free(s, file);
  return file;
}

}  // namespace

FILE_DEF& create_output_file(Synthor& s, std::string_view given_name) {
  return create_file(s, given_name, false);
}

FILE_DEF& create_report_file(Synthor& s, std::string_view given_name) {
  return create_file(s, given_name, true);
}

}  // namespace synthor
