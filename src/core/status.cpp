/*
 * Builds the table of status types and levels, tests the settings made from them, and writes the
 * result-line trace and the @ECHO text. Each status word has a mask in s.status.settings, and a
 * level is tested as bits of it. Echoing ignores these masks: it has its own switch, echo_hidden,
 * which @ECHO PROCESS sets and echo_command() reads.
 */
#include "core/status.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/format.h"
#include "core/print.h"
#include "core/text.h"
#include "core/tracked_files.h"
#include "host/cp437.h"

namespace synthor {
namespace {

struct LevelEntry {
  const char* name;
  int32_t value;
};

struct TypeEntry {
  const char* name;
  StatusWord word;
  std::initializer_list<LevelEntry> levels;
};

// Within a type the levels other than NONE and ALL are separate bits, so they can be combined in
// one mask. ALL is -1, which has every bit set, and NONE is 0, which has none. A new level needs a
// bit that its type does not use yet.
const TypeEntry kStatusTypes[] = {
    {"SHOWALL", kShowAll, {{"NONE", 0}, {"ALL", -1}}},
    {"SHOWSETTING", kShowSetting, {{"NONE", 0}, {"ALL", -1}, {"DATAPATH", 1}, {"DATETIME", 2}}},
    {"VALUELIST",
     kValueList,
     {{"NONE", 0},
      {"ALL", -1},
      {"TABLENAME", 1},
      {"TABLEMEMORY", 2},
      {"CHOICENAME", 16},
      {"CHOICEVALUE", 32},
      {"CHOICEMEMORY", 64},
      {"COUNTNAME", 128},
      {"COUNTMEMORY", 256}}},
    {"LOADDATABASE",
     kLoadDatabase,
     {{"NONE", 0},
      {"ALL", -1},
      {"DATABASELOAD", 1},
      {"DATABASELAYOUT", 2},
      {"DATABASEORDER", 4},
      {"FIELDLOAD", 8},
      {"DATABASEDETAIL", 16}}},
    {"FILENAME",
     kFileName,
     {{"NONE", 0},
      {"ALL", -1},
      {"FILEFIND", 1},
      {"OPEN", 2},
      {"CLOSE", 4},
      {"FILELINE", 16},
      {"COMMANDLINE", 32},
      {"RESULTLINE", 64}}},
};

}  // namespace

void add_show_level(Synthor& s, STATUS_DEF& type, const char* name, int32_t value) {
  // append_value() leaves the number at 0, so the level's value is stored through the reference it
  // returns.
  append_value(s, type.levels, "add_show_level()", name).number = value;
}

void build_status_types(Synthor& s) {
  // Clearing first lets the types be built again without doubling them.
  s.status.types.clear();
  for (const TypeEntry& entry : kStatusTypes) {
    if (allocation_refused(s, "STATUS_DEF")) out_of_memory(s, "STATUS_DEF", sizeof(STATUS_DEF));
    s.status.types.push_back(STATUS_DEF{entry.name, entry.word, {}});
    for (const LevelEntry& level : entry.levels) {
      add_show_level(s, s.status.types.back(), level.name, level.value);
    }
  }
}

bool status_includes(const Synthor& s, StatusWord word, int32_t level) {
  // A mask of 34 (2 + 32) includes level 2 but not level 4; a mask of -1 includes every level but
  // 0.
  return (s.status.settings[word] & level) != 0;
}

// SHOWALL has only the values 0 and -1 in the table, so its lowest bit is enough to tell them
// apart.
bool showall_is_all(const Synthor& s) { return (s.status.settings[kShowAll] & 1) != 0; }

void result_line_trace(Synthor& s, std::string_view text) {
  if (!trace_wanted(s, kFileName, kResultLine)) return;
  // ">>>>>>> %s\n" with the text written whole.
  status_print(s, 0, ">>>>>>> ");
  write_text(s.status_stream(), text);
  status_print(s, 1, "\n");
}

void echo_command(Synthor& s, const std::string& command) {
  // Hiding silences the status file's copy as well as the console's.
  if (s.status.echo_hidden) return;
  // Drops the first six characters, the length of "@ECHO "; a command of six or fewer echoes an
  // empty text.
  std::string text = command.size() > 6 ? command.substr(6) : std::string();
  normalise_text(s, text, kNormaliseCutComment | kNormaliseRemoveQuotes);
  // " \r%-78s\n" and "ECHO: %s\n" with the text written whole.
  console_print(s, " \r");
  write_text(s.console_error(), text, 78);
  console_print(s, "\n");
  // With the status channel on the console output, a second copy would show the text there twice,
  // so it is left out.
  if (s.files.status_channel != &s.files.console_output) {
    status_print(s, 0, "ECHO: ");
    write_text(s.status_stream(), text);
    status_print(s, 1, "\n");
  }
}

void echo_process_command(Synthor& s, const std::string& command) {
  s.errors.syntax_message = "@ECHO PROCESS, SHOW | HIDE";
  std::string type;
  size_t at = 0;
  if (!word_argument(s, command, type, at)) return;
  if (type == "SHOW") {
    s.status.echo_hidden = false;
  } else if (type == "HIDE") {
    s.status.echo_hidden = true;
  } else {
    // An unknown word is reported and leaves the echo as it was.
    unknown_word(s, "ECHO PROCESS", type, command, at);
  }
}

}  // namespace synthor
