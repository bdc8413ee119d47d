/*
 * Formats printf-style text into a string first and then hands it to a stream in one write, so
 * length is not limited by a fixed buffer. The variadic helpers all go through vformat and differ
 * in their destination.
 */
#include "core/print.h"

#include <cstdio>

#include "core/context.h"
#include "core/file_state.h"

namespace synthor {

std::string vformat(const char* format, va_list args) {
  char small[512];
  va_list copy;
  // The first vsnprintf uses up the list it is given, so it gets the copy and args stays fresh for
  // a second pass.
  va_copy(copy, args);
  int length = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (length < 0) return std::string();
  // The length excludes the closing NUL: 511 characters fit here, 512 need the larger buffer.
  if (static_cast<size_t>(length) < sizeof small) return std::string(small, length);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(length));
  return text;
}

std::string format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = vformat(format, args);
  va_end(args);
  return text;
}

void print(Stream& stream, const char* format, ...) {
  va_list args;
  va_start(args, format);
  stream.write(vformat(format, args));
  va_end(args);
}

void write_text(Stream& stream, std::string_view text, size_t width) {
  stream.write(text);
  // A text longer than the width is written whole, never cut.
  if (text.size() < width) stream.write(std::string(width - text.size(), ' '));
}

void status_print(Synthor& s, int lines, const char* format, ...) {
  va_list args;
  va_start(args, format);
  s.status_stream().write(vformat(format, args));
  va_end(args);
  count_status_lines(s, lines);
}

void count_status_lines(Synthor& s, int lines) {
  s.files.status_channel->line_count += static_cast<uint32_t>(lines);
}

void console_print(Synthor& s, const char* format, ...) {
  va_list args;
  va_start(args, format);
  s.console_error().write(vformat(format, args));
  va_end(args);
}

}  // namespace synthor
