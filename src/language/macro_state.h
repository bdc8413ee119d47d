#pragma once
// The macros of a run.
#include <string>
#include <vector>

namespace synthor {

struct MACRO_DEF {
  std::string name;  // upper case, unique
  std::string value;
};

struct MacroState {
  std::vector<MACRO_DEF> macros;  // in order of creation
  std::string work;               // replace_macros builds its result here
};

}  // namespace synthor
