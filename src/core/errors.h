#pragma once
// The error report: messages are stored, not printed, and the summary that ends the run
// writes them in a box with the error level, which becomes the exit code.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/error_state.h"
#include "core/print.h"

namespace synthor {

struct Synthor;


void add_error_message(Synthor& s, std::string_view text);
// The text for a "%s" of add_error: its NUL bytes (where "%s" would stop) as blanks, as an
// error row shows every control byte.
std::string row_text(std::string_view text);
void add_error(Synthor& s, const char* format, ...) SYNTHOR_PRINTF(2, 3);
// The rows in use, from the first up to the first free one.
int used_error_rows(const Synthor& s);

// The file name, the line number and an empty row; show_file_context names the current input
// file and the line where its command begins.
void show_file_line(Synthor& s, const std::string& name, uint32_t line);
void show_file_context(Synthor& s);
// Stores the syntax error report; ends the run with level 1 unless the active mode is TEST.
void syntax_error(Synthor& s, std::string_view input, int column);
// Stores the database and field lines ("Database: %s", "   Field: %s"; an empty name leaves
// its line out).
void show_db_context(Synthor& s, std::string_view database, std::string_view field);
// Stores them and ends the run with level 1.
[[noreturn]] void db_context_error(Synthor& s, std::string_view database, std::string_view field);
void internal_error(Synthor& s, std::string_view function);
[[noreturn]] void recursion_error(Synthor& s, std::string_view function);
// Ends the run with level 2 when a write to standard output or standard error has failed
// ("ERROR WRITING STANDARD OUTPUT" and the reason), so lost output is never a success.
void end_if_console_failed(Synthor& s);
// Level 0 closes the files and ends a good run, unless a console stream has failed (see
// end_if_console_failed); levels 1 to 3 write the error summary first.
[[noreturn]] void end_run(Synthor& s, int level);

const char* level_name(int level);

}  // namespace synthor
