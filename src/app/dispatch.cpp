/*
 * Connects the key word of a command with the function that carries it out. parse_tree in the
 * driver passes the word from get_key_word to find_command and calls the handler it gets back. The
 * handlers differ in what they need, so small adapters here bring them to the one signature the
 * table holds.
 */
#include "app/dispatch.h"

#include "app/driver.h"
#include "core/errors.h"
#include "core/status.h"
#include "datatypes/count_type.h"
#include "datatypes/date_commands.h"
#include "language/macros.h"
#include "language/run_settings.h"
#include "lists/choice_lists.h"
#include "lists/counters.h"
#include "lists/table_files.h"
#include "paths/data_path.h"
#include "paths/file_opening.h"
#include "report/report_files.h"
#include "report/status_settings.h"
#include "schema/definitions.h"

namespace synthor {
namespace {

// Adapts a handler that does not need the file.
template <void (*Handler)(Synthor&, const std::string&)>
void plain(Synthor& s, FILE_DEF*, const std::string& command) {
  // Handler is a template argument, not a stored value, so each use in the table is a function of
  // its own and fits a plain function pointer.
  Handler(s, command);
}

// @COUNTSET, its counter elements checked by the COUNT type.
void countset(Synthor& s, FILE_DEF*, const std::string& command) {
  countset_command(s, command, check_counter_element);
}

// @TABLE FILE, its file found along the data path.
void table_file(Synthor& s, FILE_DEF*, const std::string& command) {
  table_file_command(s, command, [](Synthor& s, std::string_view name) -> FILE_DEF& {
    return open_input_file(s, name);
  });
}

// Entries must be in upper case, because get_key_word returns upper case and the comparison is
// exact. Whole words are compared, so "@COUNTSET" never stops at "@COUNT" and the order of the
// entries does not matter.
constexpr CommandEntry kCommands[] = {
    {"@CHOICE", plain<choice_command>},
    {"@COUNT", plain<count_command>},
    {"@COUNTSET", countset},
    {"@DATABASE", plain<database_command>},
    {"@DATAPATH", plain<data_path_command>},
    {"@DATE", plain<date_command>},
    {"@DRIVEFREE", plain<drive_free_command>},
    {"@ECHO", plain<echo_command>},
    {"@ECHOPROCESS", plain<echo_process_command>},
    {"@ERRORFILE", plain<errorfile_command>},
    {"@FIELDDATA", plain<field_data_command>},
    {"@FIELDPF-KEY", plain<field_pf_key_command>},
    {"@FIELDSF-KEY", plain<field_sf_key_command>},
    {"@FIELDKEY", plain<field_key_command>},
    {"@GENERATE", plain<generate_command>},
    {"@INCLUDEFILE", include_file_command},
    {"@MACRO", plain<macro_command>},
    {"@MACROOUT", plain<macro_out_command>},
    {"@ORDER", plain<order_command>},
    {"@PROCESS", process_command},
    {"@PROJECT", plain<project_command>},
    {"@RANDOMSEED", plain<random_seed_command>},
    {"@STATUSFILE", plain<status_file_command>},
    {"@STATUSMESSAGE", plain<status_message_command>},
    {"@TABLEFILE", table_file},
    {"@TIME", plain<time_command>},
};

}  // namespace

CommandHandler find_command(std::string_view key_word) {
  for (const CommandEntry& entry : kCommands) {
    if (entry.key_word == key_word) return entry.handler;
  }
  // parse_tree turns this into "Unknown file command" and ends the run at the load level.
  return nullptr;
}

}  // namespace synthor
