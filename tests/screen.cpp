/*
 * Replays output into a grid of cells, one string per character, so that later text replaces what
 * stood in the same cell. Rows are added as the cursor reaches them, and empty output still gives
 * one empty row.
 */
#include "screen.h"

namespace synthor::testing {

std::vector<std::string> screen_rows(std::string_view output, bool utf8, size_t columns) {
  std::vector<std::vector<std::string>> cells(1);
  size_t row = 0;
  size_t column = 0;
  for (size_t i = 0; i < output.size();) {
    unsigned char c = static_cast<unsigned char>(output[i]);
    size_t length = 1;
    if (utf8 && c >= 0xC0) length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    std::string character(output.substr(i, length));
    i += length;
    if (c == '\r') {
      column = 0;
    } else if (c == '\n') {
      column = 0;
      if (++row == cells.size()) cells.emplace_back();
    } else if (c >= 0x20 && c != 0x7F) {
      // The wrap waits for the next character: with 3 columns "abc\nd" gives "abc" and "d", with
      // no empty row between.
      if (columns > 0 && column == columns) {
        column = 0;
        if (++row == cells.size()) cells.emplace_back();
      }
      std::vector<std::string>& line = cells[row];
      if (line.size() <= column) line.resize(column + 1, " ");
      line[column++] = character;
    }
  }
  std::vector<std::string> rows;
  for (const std::vector<std::string>& line : cells) {
    std::string text;
    for (const std::string& character : line) text += character;
    // For a blank row npos + 1 is 0, which gives an empty string.
    rows.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
  }
  return rows;
}

}  // namespace synthor::testing
