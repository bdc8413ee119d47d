#pragma once
// Splitting a command (or a field data specification) into typed arguments.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace synthor {

struct Synthor;

enum ArgType : int32_t {
  kArgNotGiven = 0,
  kArgCharacter = 1,
  kArgNumber = 2,
  kArgInteger = 3,  // the same conversion as kArgNumber
  kArgText = 4,
  kArgYesNo = 5,
};

struct Argument {
  int32_t type = kArgText;
  bool optional = false;
  // The value, by type.
  char character = 0;
  int32_t number = 0;
  std::string text;
  bool yes = false;
};

// Fills the descriptors from the items of `text` split at `separator`. Returns the count, or
// -1 after a reported syntax error (which returns only in TEST mode). The report text of a
// syntax error is the prefix, the separator and the text, at most 256 characters.
int get_args(Synthor& s, std::string_view prefix, std::string_view text,
             std::vector<Argument>& args, char separator);

// Descriptors in a compact form: "t" text, "n" number, "c" character, "y" yes/no; an upper
// case letter makes the argument optional.
std::vector<Argument> arguments(std::string_view kinds);

}  // namespace synthor
