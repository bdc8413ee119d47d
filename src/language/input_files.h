#pragma once
// Reading the files of the definition language (the parameter file, include files, table
// files): the version line, physical lines with their "@*" comments cut off and normalised,
// and commands assembled from their lines. The built-in macros FILENAME and LINENUMBER follow
// the file being read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace synthor {

struct Synthor;
struct FILE_DEF;
class Host;

// Whether a line is the version line of a SYNTHOR data file ("SYNTHOR VERSION" in any case
// and spacing, as the version check takes it), whatever version it names.
bool is_version_line(std::string_view line);
// Whether an existing regular file is a SYNTHOR data file (a definition, include or table
// file): its first line that is neither blank nor an "@*" comment is a version line. Read
// through the host without tracking the file, so that nothing of the run changes.
bool is_synthor_data_file(Host& host, const std::string& full_name);

// Makes a file just opened for reading the current input and checks its version line; the
// look-ahead is then the version comment, which is the file's first command.
void begin_input_file(Synthor& s, FILE_DEF& file);
// Reads the next physical line into the line buffer; false at the end of the file.
bool read_file(Synthor& s, FILE_DEF& file);
// Assembles the next command into the command buffer; true when a further command follows.
bool read_command(Synthor& s, FILE_DEF& file);
// Stores the report of a command longer than the command buffer: "Command line length is too
// long" after the prefix, and the length reached.
void store_command_too_long(Synthor& s, std::string_view prefix, size_t length);
// Sets an input file back to its beginning as begin_input_file left it: the version line read
// again and its comment in the line buffer, ready for read_command. The line count goes on.
void rewind_file(Synthor& s, FILE_DEF& file);
// Reopens a file paused by an include and makes it the current input again.
void resume_input_file(Synthor& s, FILE_DEF& file);

}  // namespace synthor
