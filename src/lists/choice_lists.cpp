/*
 * Loads @CHOICE lists and finds them by name. choice_command splits off the name, stores a new
 * record in s.lists.choices, then cuts the rest of the line at semicolons into values. Depending
 * on the VALUELIST setting, it prints the name before the values are read and the full listing
 * after the list is accepted.
 */
#include "lists/choice_lists.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/format.h"
#include "core/print.h"
#include "core/records.h"
#include "core/status.h"
#include "core/text.h"
#include "core/titles.h"

namespace synthor {
namespace {

constexpr const char* kChoiceSyntax = "@CHOICE, name, value; value [; value ...]";
// Levels of the VALUELIST status message setting.
constexpr int32_t kChoiceNameLevel = 16;
constexpr int32_t kChoiceValueLevel = 32;

void print_choice_name(Synthor& s, const CHOICE_DEF& choice) {
  status_print(s, 1, "Choice name: \"%s\"\n", choice.name.c_str());
}

// The load listing: the list's name, its number of values and each value numbered from 1.
void print_choice_contents(Synthor& s, const CHOICE_DEF& choice) {
  std::string rule = repeat_char(s, '-', kScreenWidth);
  status_print(s, 1, "%s\n", rule.c_str());
  print_choice_name(s, choice);
  status_print(s, 1, "Entries    : %6s\n",
               comma_number(static_cast<uint32_t>(choice.value_count)).c_str());
  // The number passed is the count of line ends in the text, here two. It feeds the status
  // channel's line count, so it must change along with the format.
  status_print(s, 2, "Choice Contents\n\n");
  int position = 0;
  for (const VAL_DEF& value : choice.values) {
    status_print(s, 1, "    %3d) \"%s\"\n", ++position, value.text.c_str());
  }
  status_print(s, 1, "%s\n", rule.c_str());
}

}  // namespace

// Compares case and full length. The record is held by its own smart pointer, so the result stays
// valid when more lists are added.
CHOICE_DEF* find_choice(Synthor& s, std::string_view name) {
  for (auto& choice : s.lists.choices) {
    if (choice->name == name) return choice.get();
  }
  return nullptr;
}

void choice_command(Synthor& s, const std::string& command) {
  s.errors.syntax_message = kChoiceSyntax;
  std::string_view line = command;
  size_t name_at = argument_start(line);
  size_t name_end = item_end(s, line, name_at, ',');
  // Covers a missing comma as well as nothing after it: "@CHOICE,X" has 9 characters and name_end
  // 9, "@CHOICE,X," has 10 and name_end 9.
  if (name_end + 1 >= line.size()) {
    syntax_error(s, command, static_cast<int>(line.size()));
    return;
  }
  std::string_view name = line.substr(name_at, name_end - name_at);
  std::string_view rest = line.substr(name_end + 1);

  // Looked up before the new record is added, which would otherwise match itself.
  if (find_choice(s, name) != nullptr) {
    show_file_context(s);
    add_error(s, "Choice already exists: %s", std::string(name).c_str());
    end_run(s, kLevelLoad);
  }
  s.lists.choices.push_back(allocate<CHOICE_DEF>(s, "CHOICE_DEF"));
  CHOICE_DEF& choice = *s.lists.choices.back();
  choice.name = copy_text(s, name);
  check_name(s, choice.name);

  if (trace_wanted(s, kValueList, kChoiceNameLevel)) print_choice_name(s, choice);

  std::string piece;
  for (size_t at = 0; at < rest.size();) {
    size_t end = item_end(s, rest, at, ';');
    // Counted before the value is added, so value 101 ends the run with 100 stored.
    if (++choice.value_count > kMaxChoiceValues) {
      add_error(s, "Too many values in @CHOICE command. Max number %d", kMaxChoiceValues);
      end_run(s, kLevelLoad);
    }
    piece.assign(rest.substr(at, end - at));
    // Quotes go only after the split, because they are what keeps the semicolon in "a;b" from
    // ending the value.
    normalise_text(s, piece, kNormaliseRemoveQuotes);
    append_value(s, choice.values, "@CHOICE", piece);
    // Steps over the separator. "A;B;" ends right after its last semicolon and gives two values,
    // while "A;;" gives "A" and an empty one.
    at = end < rest.size() ? end + 1 : end;
  }

  if (choice.value_count < kMinChoiceValues) {
    add_error_message(s, "@CHOICE must have at least two values");
    add_error_message(s, "");
    syntax_error(s, command, static_cast<int>(line.size()));
    return;
  }
  choice.current = 0;
  if (trace_wanted(s, kValueList, kChoiceValueLevel)) print_choice_contents(s, choice);
}

}  // namespace synthor
