#pragma once
// The value lists that field data types draw on, each kind in declaration order.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/field_spec.h"
#include "core/values.h"

namespace synthor {

struct FILE_DEF;

inline constexpr int32_t kMinChoiceValues = 2;
inline constexpr int32_t kMaxChoiceValues = 100;

struct CHOICE_DEF {
  std::string name;
  int32_t value_count = 0;
  // How many times in a row the current value has been given out; elements that take no
  // turns (random, current value) count on without end, so it holds more than 32 bits.
  int64_t repeat = 0;
  int32_t current = 0;  // index of the current value in `values`
  ValueList values;     // text and use counter of each value, in written order
};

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

struct TABLE_DEF {
  std::string name;
  uint32_t value_count = 0;
  int32_t repeat = 0;        // how many times in a row the current value has been given out
  FILE_DEF* file = nullptr;  // open for input for the whole run
  int64_t value_start = 0;   // file position of the first value line; 0 until first used
  std::string current;       // the value read last

  // The values of one pass through the file, from the read that went round to the first
  // value line, each with the spinner steps and lines its read took. Once a whole pass is
  // kept (every line free of macro references), the values come from it and each repeats
  // what reading it did, the file itself no longer read.
  struct Read {
    std::string value;
    uint32_t steps = 0;  // spinner steps (one per line read, and one for the end of the file)
    uint32_t lines = 0;  // lines read
  };
  std::vector<Read> pass;
  bool keeps_pass = true;   // false once a line or the run rules the kept pass out
  bool replays = false;     // the pass is whole: the values come from it
  size_t next_read = 0;     // while replaying, the read that comes next
  size_t kept_bytes = 0;
};

struct ListState {
  std::vector<std::unique_ptr<CHOICE_DEF>> choices;
  std::vector<std::unique_ptr<COUNT_DEF>> counters;
  std::vector<std::unique_ptr<COUNTSET_DEF>> countsets;
  std::vector<std::unique_ptr<TABLE_DEF>> tables;
  // Whether a table's values may come from its kept pass (off where the step-by-step path of
  // the records reads every value from its file).
  bool tables_keep_passes = true;
};

}  // namespace synthor
