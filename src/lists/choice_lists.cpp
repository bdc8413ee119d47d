#include "lists/choice_lists.h"

#include "run/synthor.h"

namespace synthor {

CHOICE_DEF* find_choice(Synthor& s, std::string_view name) {
  for (auto& choice : s.lists.choices) {
    if (choice->name == name) return choice.get();
  }
  return nullptr;
}

void choice_command(Synthor&, const std::string&) {}

}  // namespace synthor
