#pragma once
// Status message settings (which traces the status channel gets), the status file, the echo
// of the parameter file and the console spinner.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/context.h"
#include "core/progress.h"
#include "core/records.h"
#include "core/status_state.h"

namespace synthor {

struct Synthor;


// Appends a level to a type.
void add_show_level(Synthor& s, STATUS_DEF& type, const char* name, int32_t value);
// Builds the status message types and their levels.
void build_status_types(Synthor& s);
bool status_includes(const Synthor& s, StatusWord word, int32_t level);
bool showall_is_all(const Synthor& s);
// A trace is written when its level is included or SHOWALL is ALL.
inline bool trace_wanted(const Synthor& s, StatusWord word, int32_t level) {
  return status_includes(s, word, level) || showall_is_all(s);
}

// The trace of a command line as it is carried out (FILENAME RESULTLINE): ">>>>>>> " and the
// text, written whole.
void result_line_trace(Synthor& s, std::string_view text);


// The unforced step of the spinner of each record while records are made (the run mode is
// RUN then): show_progress(s, false) without a call, every 11th step shown.
inline void record_progress_step(Synthor& s) {
  uint32_t count = ++s.status.progress_counter;
  if (count % 11 == 0) show_spinner_step(s, count);
}

// @ECHO shows its text on the console (and in the status file); @ECHO PROCESS, HIDE silences
// it until SHOW.
void echo_command(Synthor& s, const std::string& command);
void echo_process_command(Synthor& s, const std::string& command);


}  // namespace synthor
