#pragma once
// Counters (@COUNT) and counter sets (@COUNTSET).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace synthor {

struct Synthor;
struct CHOICE_DEF;
struct ElementParams;

struct COUNT_DEF {
  std::string name;
  int32_t initial = 0;
  int32_t current = 0;
  int32_t minimum = 0;
  int32_t maximum = 0;
  char kind = 0;                // 'N' NUMBER, 'L' LIST
  CHOICE_DEF* list = nullptr;   // the choice list of a LIST counter
};

struct COUNTSET_VAL_DEF {
  char kind = 0;     // 'C' counter element, 'T' text element
  std::string text;  // the COUNT parameter text, or the literal without its quotes
};

struct COUNTSET_DEF {
  std::string name;
  std::vector<COUNTSET_VAL_DEF> elements;  // output order: as written
};

COUNT_DEF* find_counter(Synthor& s, std::string_view name);
COUNTSET_DEF* find_countset(Synthor& s, std::string_view name);

// Sets every counter back to its initial value.
void reset_counters(Synthor& s);

void count_command(Synthor& s, const std::string& command);
void countset_command(Synthor& s, const std::string& command);

}  // namespace synthor
