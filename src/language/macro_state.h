#pragma once
// The macros of a run.
#include <string>
#include <vector>

namespace synthor {

struct FILE_DEF;

struct MACRO_DEF {
  std::string name;  // upper case, unique
  std::string value;
};

struct MacroState {
  std::vector<MACRO_DEF> macros;  // in order of creation
  std::string work;               // replace_macros builds its result here
  // The input file whose line count LINENUMBER is to hold: a line read sets it, and the macro
  // is brought up to date before the macros are next used, so that reading a line costs no
  // formatting of its number.
  const FILE_DEF* line_number_due = nullptr;
};

}  // namespace synthor
