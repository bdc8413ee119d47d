#pragma once
// Title blocks and rules as the reports write them. A request the layout cannot carry out (a
// title too long for its frame, a style outside the table, a rule longer than a message) is
// an internal error that ends the run before anything is written.
#include <string>
#include <string_view>

#include "host/host.h"

namespace synthor {

struct Synthor;

// Writes a title block (see draw_title) and returns its number of lines, 4 or 5.
int title_line(Synthor& s, Stream& stream, std::string_view text, int style,
               std::string_view date_line = {});
// A title block on the status channel, its lines counted.
void status_title(Synthor& s, std::string_view text, int style);
// A text of `count` copies of the character.
std::string repeat_char(Synthor& s, char character, int count);

}  // namespace synthor
