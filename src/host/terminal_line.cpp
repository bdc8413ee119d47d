/*
 * Pads console bytes with blanks so that text left behind by a carriage return gets covered. show
 * cuts its input after each return or newline, and show_segment pads or copies each piece while
 * tracking the cursor column and how far text may reach. Both last from call to call, so bytes
 * must come in the order they are written.
 */
#include "host/terminal_line.h"

#include <algorithm>

namespace synthor {
namespace {

bool printable(unsigned char c) { return c >= 0x20 && c != 0x7F; }

// Printable bytes, at least one, ending in one carriage return.
bool is_progress_line(std::string_view segment) {
  if (segment.size() < 2 || segment.back() != '\r') return false;
  return std::all_of(segment.begin(), segment.end() - 1,
                     [](char c) { return printable(static_cast<unsigned char>(c)); });
}

// Whether the bytes put anything on the screen or end its line.
bool shows_text(std::string_view segment) {
  return std::any_of(segment.begin(), segment.end(),
                     [](char c) { return c == '\n' || printable(static_cast<unsigned char>(c)); });
}

}  // namespace

void TerminalLine::show(std::string_view bytes, std::string& out) {
  while (!bytes.empty()) {
    size_t end = bytes.find_first_of("\r\n");
    size_t length = end == std::string_view::npos ? bytes.size() : end + 1;
    show_segment(bytes.substr(0, length), out);
    bytes.remove_prefix(length);
  }
}

// With a width of 0 or 1 the result is npos, which the std::min calls treat as no limit.
size_t TerminalLine::room() const { return columns_ > 1 ? columns_ - 1 : std::string_view::npos; }

void TerminalLine::clear(std::string& out) {
  if (column_ != 0 || shown_ == 0) return;
  out.append(std::min(shown_, room()), ' ');
  out.push_back('\r');
  shown_ = 0;
}

void TerminalLine::show_segment(std::string_view segment, std::string& out) {
  if (column_ == 0 && is_progress_line(segment)) {
    std::string_view text = segment.substr(0, std::min(segment.size() - 1, room()));
    out.append(text);
    size_t cover = std::min(shown_, room());
    if (text.size() < cover) out.append(cover - text.size(), ' ');
    out.push_back('\r');
    size_t last = text.find_last_not_of(' ');
    // Trailing blanks hide nothing, so "ab  " counts as 2 columns.
    shown_ = last == std::string_view::npos ? 0 : last + 1;
    return;
  }
  if (shows_text(segment)) clear(out);
  out.append(segment);
  for (char byte : segment) {
    unsigned char c = static_cast<unsigned char>(byte);
    if (c == '\n') {
      column_ = 0;
      shown_ = 0;
    } else if (c == '\r') {
      // shown_ stays, because the text is still on the screen and may need covering.
      column_ = 0;
    } else if (c == '\b') {
      column_ -= column_ > 0 ? 1 : 0;
    } else if (c == '\t') {
      column_ = (column_ / 8 + 1) * 8;
    } else if (printable(c)) {
      ++column_;
      // The maximum is kept because a return or backspace can put the cursor left of older text.
      if (c != ' ') shown_ = std::max(shown_, column_);
    }
  }
}

}  // namespace synthor
