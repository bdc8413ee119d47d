#pragma once
// Checked printf-style output, one helper per destination, so the formats in the code read
// like the report layouts they produce.
#include <cstdarg>
#include <string>
#include <string_view>

#include "host/host.h"

#define SYNTHOR_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

namespace synthor {

struct Synthor;

// The precision of a "%.*s" conversion that writes the whole text. Texts read from files and
// the console may hold NUL bytes as data, where "%s" would stop.
inline int whole(std::string_view text) { return static_cast<int>(text.size()); }

std::string vformat(const char* format, va_list args);
std::string format(const char* format, ...) SYNTHOR_PRINTF(1, 2);
void print(Stream& stream, const char* format, ...) SYNTHOR_PRINTF(2, 3);
// To the status channel; `lines` is added to its line counter.
void status_print(Synthor& s, int lines, const char* format, ...) SYNTHOR_PRINTF(3, 4);
// Adds lines written to the status channel to its line counter.
void count_status_lines(Synthor& s, int lines);
// To the console's standard error stream (title, progress, echo, bell).
void console_print(Synthor& s, const char* format, ...) SYNTHOR_PRINTF(2, 3);

}  // namespace synthor
