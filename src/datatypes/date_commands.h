#pragma once
// @DATE and @TIME: the current date and time format lists that the DATE and TIME formats
// write.
#include <string>

namespace synthor {

struct Synthor;

void date_command(Synthor& s, const std::string& command);
void time_command(Synthor& s, const std::string& command);

}  // namespace synthor
