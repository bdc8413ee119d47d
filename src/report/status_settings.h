#pragma once
// @STATUS MESSAGE: which traces and listings the status channel gets.
#include <string>

namespace synthor {

struct Synthor;

void status_message_command(Synthor& s, const std::string& command);

}  // namespace synthor
