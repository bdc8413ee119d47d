#pragma once
// Macros: named texts written <NAME> outside double quotes and replaced before a command is
// carried out; a few built-in ones (FILENAME, LINENUMBER, ...) are kept up to date.
#include <string>
#include <string_view>
#include <vector>

#include "language/macro_state.h"

namespace synthor {

struct Synthor;


void set_macro(Synthor& s, std::string_view name, std::string_view value);
// The value of a macro; an unknown name ends the run.
const std::string& macro_value(Synthor& s, std::string_view name);
// Removes a macro; an unknown name ends the run.
void remove_macro(Synthor& s, std::string_view name);
// One replacement pass over the text; true when a reference was replaced.
bool replace_macros(Synthor& s, std::string& text);
// Replacement passes until nothing is left to replace.
void expand_macros(Synthor& s, std::string& text);
// Replacement passes as expand_macros, but an unknown or unterminated reference and a result
// that grows too long are only reported: false then, with the text as the last whole pass
// left it. For texts typed at the console, where such a fault must not end the run.
bool expand_macros_reported(Synthor& s, std::string& text);

void macro_command(Synthor& s, const std::string& command);
void macro_out_command(Synthor& s, const std::string& command);

}  // namespace synthor
