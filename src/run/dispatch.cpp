/*
 * Maps a command's key word to the function that carries it out. Handlers that take no file are
 * adapted by a template, so the table can hold a single function type. The lookup only returns the
 * handler; calling it is left to the caller.
 */
#include "run/dispatch.h"

#include "language/macros.h"
#include "language/run_settings.h"
#include "paths/data_path.h"
#include "report/status.h"
#include "run/errors.h"

namespace synthor {
namespace {

// Adapts a handler that does not need the file.
template <void (*Handler)(Synthor&, const std::string&)>
void plain(Synthor& s, FILE_DEF*, const std::string& command) {
  Handler(s, command);
}

constexpr CommandEntry kCommands[] = {
    {"@DATAPATH", plain<data_path_command>},
    {"@DRIVEFREE", plain<drive_free_command>},
    {"@ECHO", plain<echo_command>},
    {"@ECHOPROCESS", plain<echo_process_command>},
    {"@ERRORFILE", plain<errorfile_command>},
    {"@INCLUDEFILE", include_file_command},
    {"@MACRO", plain<macro_command>},
    {"@MACROOUT", plain<macro_out_command>},
    {"@PROCESS", process_command},
    {"@PROJECT", plain<project_command>},
    {"@RANDOMSEED", plain<random_seed_command>},
    {"@STATUSFILE", plain<status_file_command>},
    {"@STATUSMESSAGE", plain<status_message_command>},
};

}  // namespace

CommandHandler find_command(std::string_view key_word) {
  // Whole words are compared, so "@ECHO" does not match "@ECHOPROCESS", and the case must be that
  // of the table.
  for (const CommandEntry& entry : kCommands) {
    if (entry.key_word == key_word) return entry.handler;
  }
  // Null is the answer for a word not in the table, so callers must test for it.
  return nullptr;
}

}  // namespace synthor
