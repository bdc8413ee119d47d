#include "report/status.h"

#include "host/cp437.h"
#include "language/args.h"
#include "language/text.h"
#include "report/format.h"
#include "report/print.h"
#include "run/errors.h"
#include "run/synthor.h"
#include "run/tracked_files.h"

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

constexpr char kSpinner[6] = {cp437::kMediumShade, cp437::kDarkShade,   cp437::kFullBlock,
                              cp437::kDarkShade,   cp437::kMediumShade, cp437::kLightShade};

}  // namespace

void add_show_level(Synthor& s, STATUS_DEF& type, const char* name, int32_t value) {
  append_value(s, type.levels, "add_show_level()", name).number = value;
}

void build_status_types(Synthor& s) {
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
  return (s.status.settings[word] & level) != 0;
}

bool showall_is_all(const Synthor& s) { return (s.status.settings[kShowAll] & 1) != 0; }

void result_line_trace(Synthor& s, std::string_view text) {
  if (!trace_wanted(s, kFileName, kResultLine)) return;
  // ">>>>>>> %s\n" with the text written whole.
  status_print(s, 0, ">>>>>>> ");
  write_text(s.status_stream(), text);
  status_print(s, 1, "\n");
}

void show_progress(Synthor& s, bool always) {
  if (s.test_mode()) return;
  uint32_t count = ++s.status.progress_counter;
  if (always || count % 11 == 0) {
    s.status.progress_char = kSpinner[count % 6];
    const char step[2] = {s.status.progress_char, '\r'};  // "%c\r"
    s.host.standard_error().write(std::string_view(step, 2));
  }
}

void status_message_command(Synthor& s, const std::string& command) {
  s.errors.syntax_message = "@STATUS MESSAGE, status-type ,status-level [+ status-level]";
  std::vector<Argument> args = arguments("ttt");
  if (get_args(s, "", command, args, ',') < 0) return;
  const std::string& type_name = args[1].text;
  STATUS_DEF* type = nullptr;
  for (STATUS_DEF& candidate : s.status.types) {
    if (candidate.name == type_name) {
      type = &candidate;
      break;
    }
  }
  if (type == nullptr) {
    add_error(s, "Unknown @STATUS MESSAGE type: %s", row_text(type_name).c_str());
    end_run(s, kLevelLoad);
  }
  // Levels are added as integers: a level named twice counts twice.
  int32_t& setting = s.status.settings[type->word];
  setting = 0;
  for (const std::string& level : split_items(s, args[2].text, '+')) {
    const VAL_DEF* found = nullptr;
    for (const VAL_DEF& candidate : type->levels) {
      if (candidate.text == level) {
        found = &candidate;
        break;
      }
    }
    if (found == nullptr) {
      add_error(s, "For @STATUS MESSAGE type: %s", type->name.c_str());
      add_error(s, "Unknown @STATUS MESSAGE value: %s", row_text(level).c_str());
      end_run(s, kLevelLoad);
    }
    setting = static_cast<int32_t>(static_cast<uint32_t>(setting) +
                                   static_cast<uint32_t>(found->number));
  }
}

void status_file_command(Synthor& s, const std::string& command) {
  size_t comma = command.find(',');
  if (comma == std::string::npos || comma + 1 >= command.size()) {
    s.errors.syntax_message = "@STATUSFILE, [drive] [path] filename";
    syntax_error(s, command, static_cast<int>(comma == std::string::npos ? command.size() : comma));
    return;
  }
  if (s.files.status_channel != &s.files.console_output) close_file(s, s.files.status_channel);
  FILE_DEF& file =
      open_report_file(s, command.substr(comma + 1), "**  S T A T U S   F I L E  **");
  s.files.status_channel = &file;
  console_print(s, "  \nUsing STATUS file: %s\n", file.name.c_str());
}

void echo_command(Synthor& s, const std::string& command) {
  if (s.status.echo_hidden) return;
  std::string text = command.size() > 6 ? command.substr(6) : std::string();
  normalise_text(s, text, kNormaliseCutComment | kNormaliseRemoveQuotes);
  // " \r%-78s\n" and "ECHO: %s\n" with the text written whole.
  console_print(s, " \r");
  write_text(s.host.standard_error(), text, 78);
  console_print(s, "\n");
  if (s.files.status_channel != &s.files.console_output) {
    status_print(s, 0, "ECHO: ");
    write_text(s.status_stream(), text);
    status_print(s, 1, "\n");
  }
}

void echo_process_command(Synthor& s, const std::string& command) {
  s.errors.syntax_message = "@ECHO PROCESS, SHOW | HIDE";
  size_t at = argument_start(command);
  if (at >= command.size()) {
    syntax_error(s, command, static_cast<int>(at));
    return;
  }
  std::string type = command.substr(at);
  normalise_text(s, type, kNormaliseRemoveQuotes);
  if (type == "SHOW") {
    s.status.echo_hidden = false;
  } else if (type == "HIDE") {
    s.status.echo_hidden = true;
  } else {
    show_file_context(s);
    add_error(s, "Unknown ECHO PROCESS type: %s", row_text(type).c_str());
    syntax_error(s, command, static_cast<int>(at));
  }
}

}  // namespace synthor
