#include "lists/table_files.h"

#include "run/synthor.h"

namespace synthor {

TABLE_DEF* find_table(Synthor& s, std::string_view name) {
  for (auto& table : s.lists.tables) {
    if (table->name == name) return table.get();
  }
  return nullptr;
}

void table_file_command(Synthor&, const std::string&) {}

}  // namespace synthor
