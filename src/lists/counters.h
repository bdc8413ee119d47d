#pragma once
// Counters (@COUNT) and counter sets (@COUNTSET).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "datatypes/field_spec.h"

namespace synthor {

struct Synthor;
struct CHOICE_DEF;

// A named integer that steps between its minimum and maximum and wraps around. After loading
// minimum < maximum and minimum <= current <= maximum; a LIST counter runs from 1 to the
// number of values of its choice list, its current value being a position in that list.
struct COUNT_DEF {
  std::string name;
  int32_t initial = 0;
  int32_t current = 0;
  int32_t minimum = 0;
  int32_t maximum = 0;
  char kind = 0;               // 'N' NUMBER, 'L' LIST
  CHOICE_DEF* list = nullptr;  // the choice list of a LIST counter
};

struct COUNTSET_VAL_DEF {
  char kind = 0;     // 'C' counter element, 'T' text element
  std::string text;  // the COUNT parameter text as written, or the literal without its quotes
  // The COUNT parameters of a counter element, parsed once when the set loads; their counter
  // is looked up again on first use when it was not declared yet. Empty for a text element.
  std::unique_ptr<ElementParams> count;
};

struct COUNTSET_DEF {
  std::string name;
  std::vector<COUNTSET_VAL_DEF> elements;  // output order: as written
  std::vector<size_t> process_order;       // the counter elements, the last written first
};

COUNT_DEF* find_counter(Synthor& s, std::string_view name);
COUNTSET_DEF* find_countset(Synthor& s, std::string_view name);

// Sets every counter back to its initial value.
void reset_counters(Synthor& s);

void count_command(Synthor& s, const std::string& command);
void countset_command(Synthor& s, const std::string& command);

}  // namespace synthor
