#pragma once
// The command dispatch table: key word as it reads after normalisation, and its handler.
#include <string>
#include <string_view>

namespace synthor {

struct Synthor;
struct FILE_DEF;

// A handler gets the whole command (key word included) and the file it came from.
using CommandHandler = void (*)(Synthor& s, FILE_DEF* file, const std::string& command);

struct CommandEntry {
  std::string_view key_word;
  CommandHandler handler;
};

// The handler of a key word, or nullptr when the word is no command.
CommandHandler find_command(std::string_view key_word);


}  // namespace synthor
