#pragma once
// Choice lists: named lists of 2 to 100 literal values declared with @CHOICE.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/records.h"
#include "lists/list_state.h"

namespace synthor {

struct Synthor;


// The list of that exact name, or nullptr.
CHOICE_DEF* find_choice(Synthor& s, std::string_view name);

// @CHOICE: loads one list; every fault ends the run.
void choice_command(Synthor& s, const std::string& command);

}  // namespace synthor
