/*
 * Handles the command that picks the traces of one message type. It splits the command into
 * arguments, finds the type by its exact name, then sums the numbers of the named levels into that
 * type's setting. The setting is kept in the run's state, where the trace checks read it.
 */
#include "report/status_settings.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/print.h"
#include "core/status.h"
#include "core/text.h"
#include "language/args.h"

namespace synthor {

void status_message_command(Synthor& s, const std::string& command) {
  // Set before parsing, since a missing argument is reported together with this syntax text.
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
    // Adding as unsigned makes an overflow wrap instead of being undefined: -1 + -1 gives -2, just
    // as 2 + 4 gives 6.
    setting = static_cast<int32_t>(static_cast<uint32_t>(setting) +
                                   static_cast<uint32_t>(found->number));
  }
}

}  // namespace synthor
