#pragma once
// The data path: the ordered folders where input files are searched.
#include <string>
#include <vector>

namespace synthor {

struct DPATH_DEF {
  std::string path;  // upper case, no trailing backslash
};

enum class AddMode { kStart = 0, kAppend = 1, kInsert = 2 };

struct PathState {
  std::vector<DPATH_DEF> entries;  // in search order
  AddMode add_mode = AddMode::kStart;
};

}  // namespace synthor
