#include "paths/file_opening.h"

#include <string>

#include "core/tracked_files.h"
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

FILE_DEF& create_output_file(Synthor& s, std::string_view given_name) {
  std::string name = tracked_file_name(s, given_name, "w");
  std::string full_name = make_output_path(s, name);
  FILE_DEF& file = open_tracked_file(s, name, full_name, "w");
  check_disk_free(s, file);
  return file;
}

}  // namespace synthor
