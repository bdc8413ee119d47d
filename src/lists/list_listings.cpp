/*
 * Prints the loaded choice lists, counters and tables to the status channel, each listing under
 * its own title and closed by a line of dashes; the records are only read.
 */
#include "lists/list_listings.h"

#include <string>

#include "core/context.h"
#include "core/file_state.h"
#include "core/format.h"
#include "core/print.h"
#include "core/titles.h"
#include "lists/list_state.h"

namespace synthor {
namespace {

// Takes int64_t so that both the signed count of a choice list and the unsigned one of a table
// fit.
std::string count_text(int64_t number) { return comma_number(static_cast<uint32_t>(number)); }

void separator(Synthor& s) {
  status_print(s, 1, "%s\n", repeat_char(s, '-', kScreenWidth).c_str());
}

}  // namespace

void list_choices(Synthor& s) {
  status_title(s, "Choice List", 2);
  for (const auto& choice : s.lists.choices) {
    status_print(s, 1, "Choice name: \"%s\"\n", choice->name.c_str());
    status_print(s, 1, "Entries    : %6s\n", count_text(choice->value_count).c_str());
    separator(s);
  }
  // Closes the listing, so an empty one still shows a line and a filled one ends in two.
  separator(s);
}

void list_counters(Synthor& s) {
  status_title(s, "Counter List", 2);
  for (const auto& counter : s.lists.counters) {
    status_print(s, 1, "Count name: \"%s\"\n", counter->name.c_str());
  }
  separator(s);
  for (const auto& set : s.lists.countsets) {
    status_print(s, 1, "Count Set name: \"%s\"\n", set->name.c_str());
  }
  separator(s);
}

void list_tables(Synthor& s) {
  status_title(s, "Table List", 2);
  for (const auto& table : s.lists.tables) {
    // Needs the table's file pointer to be set, as it is followed without a test.
    status_print(s, 1, "File name : \"%s\"\n", table->file->name.c_str());
    status_print(s, 1, "Table name: \"%s\"\n", table->name.c_str());
    status_print(s, 1, "Entries   : %6s\n", count_text(table->value_count).c_str());
    separator(s);
  }
  separator(s);
}

}  // namespace synthor
