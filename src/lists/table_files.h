#pragma once
// Table files: value files loaded with @TABLE FILE, kept open and read value by value.
//
// A table file is a definition-style file: the version line, a header of commands
// (@TABLE NAME once, @ECHO, comments), the line @VALUE, then one value per line. Loading checks
// the file, learns its name and counts its values; the values are not kept in memory.
#include <cstdint>
#include <string>
#include <string_view>

#include "lists/list_state.h"

namespace synthor {

struct Synthor;
struct FILE_DEF;


// The table of that exact name, or nullptr.
TABLE_DEF* find_table(Synthor& s, std::string_view name);

// Opens a table file for reading by the name the command gives (along the data path, which
// lies above the lists); failures end the run.
using OpenTableFile = FILE_DEF& (*)(Synthor& s, std::string_view name);

// "@TABLE FILE, file-name [,table-name]", its file opened by `open`.
void table_file_command(Synthor& s, const std::string& command, OpenTableFile open);

// Reads the next logical header line of a table file into the command buffer: normalised, and
// with its macros replaced unless it is empty or a comment. Returns true when it is the last
// header line, that is when the line after it is @VALUE or the file has ended.
bool read_table_header_line(Synthor& s, FILE_DEF& file);
// Whether a header line read by read_table_header_line is empty or a comment.
bool is_comment_line(std::string_view line);

}  // namespace synthor
