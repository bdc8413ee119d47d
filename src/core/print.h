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

// Texts read from files and the console may hold NUL bytes as data, where printf's "%s" stops
// (with a precision too). Such texts are written with write_text, and put into error rows
// through row_text (run/errors.h).

std::string vformat(const char* format, va_list args) SYNTHOR_PRINTF(1, 0);
std::string format(const char* format, ...) SYNTHOR_PRINTF(1, 2);
void print(Stream& stream, const char* format, ...) SYNTHOR_PRINTF(2, 3);
// Writes the text byte for byte, left-aligned in `width` characters as "%-*s" does.
void write_text(Stream& stream, std::string_view text, size_t width = 0);
// To the status channel; `lines` is added to its line counter.
void status_print(Synthor& s, int lines, const char* format, ...) SYNTHOR_PRINTF(3, 4);
// Adds lines written to the status channel to its line counter.
void count_status_lines(Synthor& s, int lines);
// To the console's standard error stream (title, progress, echo, bell).
void console_print(Synthor& s, const char* format, ...) SYNTHOR_PRINTF(2, 3);

}  // namespace synthor
