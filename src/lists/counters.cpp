#include "lists/counters.h"

#include "run/synthor.h"

namespace synthor {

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

void count_command(Synthor&, const std::string&) {}

void countset_command(Synthor&, const std::string&) {}

}  // namespace synthor
