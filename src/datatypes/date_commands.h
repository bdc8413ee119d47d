#pragma once
// @DATE and @TIME: the current date and time format lists that the DATE and TIME formats
// write, and the date line of the report titles, which follows them.
#include <string>

namespace synthor {

struct Synthor;

// The date line of a title block: "Created ", the start date in the DATE list, " at " and the
// start time in the TIME list, at most 73 characters.
std::string created_text(Synthor& s);

void date_command(Synthor& s, const std::string& command);
void time_command(Synthor& s, const std::string& command);

}  // namespace synthor
