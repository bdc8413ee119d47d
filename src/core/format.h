#pragma once
// The shared report layout: framed title blocks, repeated characters, numbers grouped with
// commas and trimmed texts, for a screen 79 characters wide.
#include <cstdint>
#include <string>
#include <string_view>

#include "host/host.h"

namespace synthor {

struct Synthor;

inline constexpr int kScreenWidth = 79;
inline constexpr int kMaxTitleLength = 77;
inline constexpr int kTitleStyles = 8;
inline constexpr int kMaxMessageLength = 8192;

// Writes a title block (blank line, top frame, centred text, optional date line, bottom
// frame) and returns its number of lines, 4 or 5.
int title_line(Synthor& s, Stream& stream, std::string_view text, int style, bool date_line);
// A title block on the status channel, its lines counted.
void status_title(Synthor& s, std::string_view text, int style, bool date_line);
// A text of `count` copies of the character.
std::string repeat_char(Synthor& s, char character, int count);
// "1,234,567".
std::string comma_number(uint64_t number);
// The text without white space at either end.
std::string trim_text(std::string_view text);
// The date line of a title block: the DATETIME value of "Created "&DATE&" at "&TIME (the
// start date and time in the current date and time formats), at most 73 characters.
std::string created_text(Synthor& s);

}  // namespace synthor
