#pragma once
// The file manager: every file SYNTHOR opens is a tracked file (FILE_DEF), listed in opening
// order for the File Use Report. Input files are read line by line with line numbers and
// length limits, and definition files are assembled into commands.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "run/file_state.h"

namespace synthor {

struct Synthor;


// A file name as the program holds it: trimmed, "/" read as "\\", upper case.
std::string held_file_name(std::string_view name);
// Refuses (level 2) a file that is open or paused under the same full name, and a file for
// output that this run reads, whatever name reaches it. `name` is the name as given.
void check_not_open(Synthor& s, const std::string& name, const std::string& full_name,
                    bool for_output);
// Opens a tracked file for reading ("r") or writing ("w"); failures end the run.
FILE_DEF& open_file(Synthor& s, std::string_view name, std::string_view mode,
                    CloseFunction custom_close = nullptr);
// Closes one file, or with nullptr every open file; a failure ends the run with level 2.
void close_file(Synthor& s, FILE_DEF* file);
// Reads the next physical line into the line buffer; false at the end of the file.
bool read_file(Synthor& s, FILE_DEF& file);
// Assembles the next command into the command buffer; true when a further command follows.
bool read_command(Synthor& s, FILE_DEF& file);
// Stores the report of a command longer than the command buffer: "Command line length is too
// long" after the prefix, and the length reached.
void store_command_too_long(Synthor& s, std::string_view prefix, size_t length);
// Opens an error or status file: the file, its framed title with the date line and the
// program title, their lines counted.
FILE_DEF& open_report_file(Synthor& s, std::string_view name, std::string_view title);
void pause_file(Synthor& s, FILE_DEF& file);
// Sets an input file back to its beginning as open_file left it: the version line read again
// and its comment in the line buffer, ready for read_command. The line count goes on.
void rewind_file(Synthor& s, FILE_DEF& file);
// The read position of an open input file, for seek_file.
int64_t file_position(const FILE_DEF& file);
// Moves an open input file (also one read to its end) to a position that file_position gave
// and clears its end-of-file state; a failed seek ends the run (level 2).
void seek_file(Synthor& s, FILE_DEF& file, int64_t position);
void reopen_file(Synthor& s, FILE_DEF& file);
// Writes the File Use Report and returns the number of lines written.
int file_use_report(Synthor& s, Stream& stream);
// The report word of a status ("* PAUSE: %s" with the paused position for a paused file).
std::string status_word(const FILE_DEF& file);

}  // namespace synthor
