#pragma once
#include <string>

#include "host/host.h"

namespace synthor {

struct Synthor;

inline constexpr const char* kProgramName = "Synthor";
inline constexpr const char* kVersion = "1.01";

// The start-up title block; returns its number of lines.
int program_title(Synthor& s, Stream& stream);
// "h:mm:ss" of whole seconds.
std::string elapsed_time_text(double seconds);

}  // namespace synthor
