#pragma once
// The value lists that field data types draw on, each kind in declaration order.
#include <memory>
#include <vector>

#include "lists/choice_lists.h"
#include "lists/counters.h"
#include "lists/table_files.h"

namespace synthor {

struct ListState {
  std::vector<std::unique_ptr<CHOICE_DEF>> choices;
  std::vector<std::unique_ptr<COUNT_DEF>> counters;
  std::vector<std::unique_ptr<COUNTSET_DEF>> countsets;
  std::vector<std::unique_ptr<TABLE_DEF>> tables;
};

}  // namespace synthor
