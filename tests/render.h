#pragma once
// Program bytes shown as readable UTF-8 text, and back, for the case files: code page 437
// bytes as their characters, control bytes as control pictures (a carriage return is "␍"),
// "¶" after blanks that end a line, and "⌁" for text that does not end with a line end.
#include <string>
#include <string_view>
#include <vector>

namespace synthor::testing {

std::string render(std::string_view bytes);
std::string unrender(std::string_view text);

// Expands "{{N*text}}" into N copies of the text ("\n" inside it is a line end).
std::string expand_repeats(std::string_view text);

}  // namespace synthor::testing
