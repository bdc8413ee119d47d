#pragma once
// The data path: the ordered folders where input files are searched. Output files are
// placed relative to the base path (the working directory at start).
#include <string>
#include <string_view>
#include <vector>

#include "paths/path_state.h"

namespace synthor {

struct Synthor;


// Adds one folder at the end (or the front, in INSERT mode); invalid and repeated ones are
// left out.
void add_data_path(Synthor& s, std::string path);
// Adds the folders of a ";"-separated list, from left to right.
void add_data_path_list(Synthor& s, std::string_view list);
void set_default_data_path(Synthor& s);
// The full name of an existing input file along the data path; ends the run when none.
std::string find_input_file(Synthor& s, std::string_view name);
// Whether find_input_file would find the file.
bool input_file_exists(Synthor& s, std::string_view name);
// The full name for an output file, relative to the base path (a FILEFIND trace).
std::string make_output_path(Synthor& s, std::string_view name);
// The same full name without the trace.
std::string output_path(Synthor& s, std::string_view name);
void list_data_path(Synthor& s);

void data_path_command(Synthor& s, const std::string& command);

}  // namespace synthor
