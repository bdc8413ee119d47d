#pragma once
// Opening tracked files by the name a definition gives: an input file is found along the data
// path and its version line checked; an output file is placed relative to the base path and
// its drive's free space checked.
#include <string_view>

#include "core/file_state.h"

namespace synthor {

struct Synthor;

// Opens a definition, include or table file for reading; failures end the run.
FILE_DEF& open_input_file(Synthor& s, std::string_view name,
                          CloseFunction custom_close = nullptr);
// Creates (or empties) a file for writing; failures end the run.
FILE_DEF& create_output_file(Synthor& s, std::string_view name);
// Creates (or empties) a report file as create_output_file does, but refuses (level 2) to
// empty an existing SYNTHOR data file, which an input of the run still to come may be.
FILE_DEF& create_report_file(Synthor& s, std::string_view name);

}  // namespace synthor
