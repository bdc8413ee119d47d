/*
 * Turns @COUNT and @COUNTSET commands into records owned by s.lists, and finds, lists and resets
 * those records. Both command functions split the text with get_args, refuse a name already in
 * use, append a new record and then fill and check it in place. A counter set keeps its parts in
 * written order, plus a list of indices that visits its counters from last to first. Counter parts
 * are parsed by a callback that looks up the named counter, so a @COUNT normally comes before the
 * @COUNTSET that uses it.
 */
#include "lists/counters.h"

#include <vector>

#include "core/context.h"
#include "core/errors.h"
#include "core/format.h"
#include "core/print.h"
#include "core/records.h"
#include "core/status.h"
#include "core/text.h"
#include "language/args.h"
#include "lists/choice_lists.h"

namespace synthor {
namespace {

constexpr int32_t kCountName = 128;  // level COUNTNAME of the VALUELIST status messages

// A counter value grouped with commas; a negative value keeps its sign ("-1,234").
std::string signed_number(int32_t value) {
  if (value >= 0) return comma_number(static_cast<uint64_t>(value));
  // Widened before the minus, because -2147483648 has no positive counterpart in 32 bits; it comes
  // out as "-2,147,483,648".
  return "-" + comma_number(static_cast<uint64_t>(-int64_t{value}));
}

[[noreturn]] void bounds_error(Synthor& s, const COUNT_DEF& counter, const char* message,
                               bool with_initial) {
  show_file_context(s);
  add_error_message(s, message);
  add_error(s, "    MIN: %9s", signed_number(counter.minimum).c_str());
  add_error(s, "    MAX: %9s", signed_number(counter.maximum).c_str());
  if (with_initial) add_error(s, "Initial: %9s", signed_number(counter.initial).c_str());
  end_run(s, kLevelLoad);
}

void list_counter(Synthor& s, const COUNT_DEF& counter) {
  status_print(s, 1, "Counter Name: %s\n", counter.name.c_str());
  if (counter.kind == 'L') {
    status_print(s, 1, "        Type: Choice List - %s\n", counter.list->name.c_str());
  } else {
    status_print(s, 1, "        Type: Numeric\n");
  }
  status_print(s, 1, "       Value: %9s\n", signed_number(counter.current).c_str());
  status_print(s, 1, "         Min: %9s\n", signed_number(counter.minimum).c_str());
  status_print(s, 1, "         Max: %9s\n", signed_number(counter.maximum).c_str());
}

void list_counter_element(Synthor& s, int number, const COUNTSET_VAL_DEF& element) {
  status_print(s, 1, "    %3d) Counter: %s\n", number, element.text.c_str());
}

void list_countset(Synthor& s, const COUNTSET_DEF& set) {
  status_print(s, 1, "Counter Set Name: %s\n", set.name.c_str());
  status_print(s, 1, "   Process Order\n");
  int number = 0;
  for (size_t index : set.process_order) {
    list_counter_element(s, ++number, set.elements[index]);
  }
  status_print(s, 1, "    Output Order\n");
  number = 0;
  for (const COUNTSET_VAL_DEF& element : set.elements) {
    if (element.kind == 'T') {
      status_print(s, 1, "    %3d)    Text: \"%s\"\n", ++number, element.text.c_str());
    } else {
      list_counter_element(s, ++number, element);
    }
  }
}

// The returned reference holds only until the next element is added, since the vector may move its
// elements as it grows. The vector allocates by itself, so the memory check for the record is made
// separately beforehand.
COUNTSET_VAL_DEF& add_element(Synthor& s, COUNTSET_DEF& set, char kind, std::string text) {
  constexpr const char* kRecord = "COUNTSET_VAL_DEF";
  if (allocation_refused(s, kRecord)) out_of_memory(s, kRecord, sizeof(COUNTSET_VAL_DEF));
  set.elements.push_back(COUNTSET_VAL_DEF{kind, std::move(text), nullptr});
  return set.elements.back();
}

}  // namespace

// Compares exactly, so the name must be in the stored upper-case form. The pointer stays good
// while more counters load, because the list holds each record through its own unique_ptr.
COUNT_DEF* find_counter(Synthor& s, std::string_view name) {
  for (auto& counter : s.lists.counters) {
    if (counter->name == name) return counter.get();
  }
  return nullptr;
}

COUNTSET_DEF* find_countset(Synthor& s, std::string_view name) {
  for (auto& set : s.lists.countsets) {
    if (set->name == name) return set.get();
  }
  return nullptr;
}

void reset_counters(Synthor& s) {
  for (auto& counter : s.lists.counters) counter->current = counter->initial;
}

void count_command(Synthor& s, const std::string& command) {
  s.errors.syntax_message = "@COUNT, name ,NUMBER | LIST;name, initial[, min, max]";
  // The lower-case n must be given; an upper-case N may be left out and then reads as 0. args[0]
  // is the command word itself, so the name is args[1].
  std::vector<Argument> args = arguments("tttnNN");
  if (get_args(s, "", command, args, ',') < 0) return;
  if (find_counter(s, args[1].text) != nullptr) {
    show_file_context(s);
    add_error(s, "COUNT name already defined: %s", args[1].text.c_str());
    end_run(s, kLevelLoad);
  }
  s.lists.counters.push_back(allocate<COUNT_DEF>(s, "COUNT_DEF"));
  COUNT_DEF& counter = *s.lists.counters.back();
  counter.name = std::move(args[1].text);
  check_name(s, counter.name);
  counter.initial = args[3].number;
  counter.current = args[3].number;

  const std::string& kind = args[2].text;
  if (kind == "NUMBER") {
    counter.kind = 'N';
    counter.minimum = args[4].number;
    counter.maximum = args[5].number;
  } else if (kind.starts_with("LIST;")) {
    // Skips the five characters of "LIST;", so "LIST;COLOURS" looks up "COLOURS".
    std::string list_name = kind.substr(5);
    counter.list = find_choice(s, list_name);
    if (counter.list == nullptr) {
      show_file_context(s);
      add_error(s, "Unknown CHOICE list in @COUNT definition: %s", list_name.c_str());
      end_run(s, kLevelLoad);
    }
    counter.kind = 'L';
    // The bounds come from the list, so a written minimum and maximum are ignored: 7 and 9 on a
    // three-value list become 1 and 3.
    counter.minimum = 1;
    counter.maximum = counter.list->value_count;
  } else {
    syntax_error(s, format("Unknown @COUNT type: %s", kind.c_str()), 0);
    return;
  }

  // Also stops a NUMBER counter written without bounds, where both are 0.
  if (counter.minimum == counter.maximum) {
    bounds_error(s, counter, "@COUNT minimum value is equal to maximum value", false);
  }
  if (counter.minimum > counter.maximum) {
    bounds_error(s, counter, "@COUNT minimum value is greater than maximum value", false);
  }
  // Both ends are allowed. This test makes sense only after the two above have settled that the
  // minimum is below the maximum.
  if (counter.initial < counter.minimum || counter.initial > counter.maximum) {
    bounds_error(s, counter, "Initial @COUNT value is not within MIN MAX bounds", true);
  }
  if (trace_wanted(s, kValueList, kCountName)) list_counter(s, counter);
}

void countset_command(Synthor& s, const std::string& command, CheckCounterElement check) {
  s.errors.syntax_message = "@COUNTSET, name , count;parms | literal [ & count | literal]";
  std::vector<Argument> args = arguments("ttt");
  if (get_args(s, "", command, args, ',') < 0) return;
  if (find_countset(s, args[1].text) != nullptr) {
    show_file_context(s);
    add_error(s, "COUNT SET name already defined: %s", args[1].text.c_str());
    end_run(s, kLevelLoad);
  }
  s.lists.countsets.push_back(allocate<COUNTSET_DEF>(s, "COUNTSET_DEF"));
  COUNTSET_DEF& set = *s.lists.countsets.back();
  set.name = std::move(args[1].text);
  check_name(s, set.name);

  // An & inside quotes does not split, and a trailing one adds no element.
  for (std::string& element : split_items(s, args[2].text, '&')) {
    if (!element.empty() && element[0] == '"') {
      int column = check_literal(s, element, '&');
      if (column != 0) {
        syntax_error(s, element, column);
        continue;
      }
      normalise_text(s, element, kNormaliseRemoveQuotes);
      add_element(s, set, 'T', std::move(element));
      continue;
    }
    // Empty parts count, but a trailing ";" adds none: ";C1;N;;1" has five parts, "3;C1;N;Z;" only
    // four. An empty element, as from "&&", fails here too.
    if (count_items(s, element, ';') != 5) {
      show_file_context(s);
      add_error_message(s, "Must use complete COUNT sytax in @COUNTSET command");
      end_run(s, kLevelLoad);
    }
    // A counter that is declared only later leaves its message; the set resolves it on use.
    std::unique_ptr<ElementParams> parsed = check(s, element);
    // The check has to run first, as the text is moved away here.
    add_element(s, set, 'C', std::move(element)).count = std::move(parsed);
    // Inserting at the front puts the last written counter first: text, C1, text, C2 gives the
    // indices 3, 1. Text elements never enter.
    set.process_order.insert(set.process_order.begin(), set.elements.size() - 1);
  }
  if (trace_wanted(s, kValueList, kCountName)) list_countset(s, set);
}

}  // namespace synthor
