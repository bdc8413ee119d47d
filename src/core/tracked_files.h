#pragma once
// The file manager: every file SYNTHOR opens is a tracked file (FILE_DEF), listed in opening
// order for the File Use Report. Where a file is found (the data path, the output path) and
// how an input file is read (lines, commands, the version line) are decided above; this layer
// opens, pauses, reopens, seeks and closes, and refuses a file that is open twice or that
// would overwrite an input.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/file_state.h"

namespace synthor {

struct Synthor;

// A file name as the program holds it: trimmed, "/" read as "\\", upper case.
std::string held_file_name(std::string_view name);
// The name held, checked for its length and the mode checked ("r" or "w", at most 10
// characters): the first step of every open. Faults end the run.
std::string tracked_file_name(Synthor& s, std::string_view given_name, std::string_view mode);
// Refuses (level 2) a file that is open or paused under the same full name, a file for
// output that this run reads or writes, and a file for input that this run writes, whatever
// name reaches it (the same device and inode). `name` is the name as given.
void check_not_open(Synthor& s, const std::string& name, const std::string& full_name,
                    bool for_output);
// Opens the file `full_name` (which the caller found for `name`, as tracked_file_name gave
// it) and tracks it; failures end the run. An input file records which file it is.
FILE_DEF& open_tracked_file(Synthor& s, const std::string& name, const std::string& full_name,
                            std::string_view mode, CloseFunction custom_close = nullptr);
// Whether the record is one of the run's tracked files.
bool is_tracked(const Synthor& s, const FILE_DEF& file);
// Closes one file, or with nullptr every open file; a failure ends the run with level 2.
void close_file(Synthor& s, FILE_DEF* file);
// Closes a file and keeps its position, for reopen_file.
void pause_file(Synthor& s, FILE_DEF& file);
// Opens a paused file again at its position; failures end the run.
void reopen_file(Synthor& s, FILE_DEF& file);
// The read position of an open input file, for seek_file.
int64_t file_position(const FILE_DEF& file);
// Moves an open input file (also one read to its end) to a position that file_position gave
// and clears its end-of-file state; a failed seek ends the run (level 2).
void seek_file(Synthor& s, FILE_DEF& file, int64_t position);
// The report word of a status ("* PAUSE: %s" with the paused position for a paused file).
std::string status_word(const FILE_DEF& file);

}  // namespace synthor
