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

// The console bytes with every run of text ended by a carriage return removed when a later
// text on the same line overwrites it: "12\r34\r56\n" gives "56\n", "ab\rcd\r\n" gives
// "cd\r\n" (nothing overwrites its last run).
std::string collapse_overwritten(std::string_view bytes);

// Expands "{{N*text}}" into N copies of the text ("\n" inside it is a line end).
std::string expand_repeats(std::string_view text);

}  // namespace synthor::testing
