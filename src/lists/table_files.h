#pragma once
// Table files: value files loaded with @TABLE FILE, kept open and read value by value.
#include <cstdint>
#include <string>
#include <string_view>

namespace synthor {

struct Synthor;
struct FILE_DEF;

struct TABLE_DEF {
  std::string name;
  uint32_t value_count = 0;
  int32_t repeat = 0;         // how many times in a row the current value has been given out
  FILE_DEF* file = nullptr;   // open for input for the whole run
  int64_t value_start = 0;    // file position of the first value line; 0 until first used
  std::string current;        // the value read last
};

TABLE_DEF* find_table(Synthor& s, std::string_view name);

void table_file_command(Synthor& s, const std::string& command);

}  // namespace synthor
