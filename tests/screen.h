#pragma once
// What a terminal shows after some output: a screen of rows that the characters fill from
// the cursor, a carriage return taking the cursor to the start of its row and a line feed to
// the start of the next. Other control characters do not move the cursor. On a screen of
// `columns` columns a character after the last column goes to the start of the next row.
#include <string>
#include <string_view>
#include <vector>

namespace synthor::testing {

// The rows of the screen, without the blanks that end them. Each byte is a character
// (code page 437), or with `utf8` each UTF-8 sequence is one; the rows hold the same bytes.
std::vector<std::string> screen_rows(std::string_view output, bool utf8 = false,
                                     size_t columns = 0);

}  // namespace synthor::testing
