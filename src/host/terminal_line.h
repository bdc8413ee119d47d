#pragma once
// What the line of a terminal under the cursor shows, so that a progress line never leaves
// part of itself behind. A progress line (printable bytes ending in one carriage return,
// written where a line starts) is overwritten by the next one in place: a narrower one is
// filled up with blanks over the end of the wider one, and any other text that follows a
// progress line first blanks it. Where the width of the terminal is known, a progress line
// is cut to one column less, so that it never runs on into the next row. Pipes and files
// never pass through here: they keep the program's bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace synthor {

class TerminalLine {
 public:
  // Appends to `out` the bytes that show `bytes` (code page 437, a column a byte) on the
  // terminal: the same bytes, with blanks added where they must cover a progress line.
  void show(std::string_view bytes, std::string& out);
  // Appends the bytes that blank a progress line still on the screen, if any.
  void clear(std::string& out);
  // The width of the terminal in columns; 0 when it is not known.
  void set_columns(size_t columns) { columns_ = columns; }
  // The cursor has gone to the start of an empty line behind the program's back (the
  // terminal echoed a line typed at it).
  void line_ended() {
    column_ = 0;
    shown_ = 0;
  }

 private:
  void show_segment(std::string_view segment, std::string& out);

  // The columns that a progress line and its blanks may take.
  size_t room() const;

  size_t columns_ = 0;
  size_t column_ = 0;  // of the cursor
  size_t shown_ = 0;   // columns of the cursor's line that may hold text
};

}  // namespace synthor
