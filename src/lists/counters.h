#pragma once
// Counters (@COUNT) and counter sets (@COUNTSET).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/field_spec.h"
#include "lists/list_state.h"

namespace synthor {

struct Synthor;
struct CHOICE_DEF;


COUNT_DEF* find_counter(Synthor& s, std::string_view name);
COUNTSET_DEF* find_countset(Synthor& s, std::string_view name);

// Sets every counter back to its initial value.
void reset_counters(Synthor& s);

void count_command(Synthor& s, const std::string& command);

// The check of a counter element of a @COUNTSET (the COUNT type's, which lies above the lists):
// its parsed parameters, or nullptr when the arguments are wrong (reported).
using CheckCounterElement = std::unique_ptr<ElementParams> (*)(Synthor& s, std::string_view params);

// "@COUNTSET, name, parts", its counter elements checked by `check`.
void countset_command(Synthor& s, const std::string& command, CheckCounterElement check);

}  // namespace synthor
