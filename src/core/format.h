#pragma once
// The shared report layout for a screen 79 characters wide: framed title blocks, numbers
// grouped with commas and trimmed texts. These are leaves: they return their result, or the
// fault of a request they cannot carry out, and leave ending the run to the caller.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/text.h"
#include "host/host.h"

namespace synthor {

inline constexpr int kScreenWidth = 79;
inline constexpr int kMaxTitleLength = 77;
inline constexpr int kTitleStyles = 8;
inline constexpr int kMaxMessageLength = 8192;

// Why a title block cannot be drawn ("text too long (78) max (77)", "style (8) out of bounds
// (0 - 7)"), or an empty text when it can. The length is checked before the style.
std::string title_fault(std::string_view text, int style);
// Writes a title block (blank line, top frame, centred text, the date line when one is given,
// bottom frame) and returns its number of lines, 4 or 5. The text and style must pass
// title_fault.
int draw_title(Stream& stream, std::string_view text, int style, std::string_view date_line);
// Why `count` copies of a character cannot be made (more than the message length), or an
// empty text.
std::string repeat_fault(int count);
// "1,234,567".
std::string comma_number(uint64_t number);
// The same at `out`, which has room for kMaxGroupedLength characters; returns the length.
inline constexpr size_t kMaxGroupedLength = 26;
size_t put_grouped(uint64_t number, char* out);
// The text without white space (is_white_space) at either end, as a view or as a copy. The
// writers that trim take every field through it, so it is inline; texts that end in runs of
// blanks (counted keys, filled numbers) lose them a word at a time.
inline std::string_view trim_view(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && is_white_space(text[start])) ++start;
  size_t end = text.size();
  while (end - start >= 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + end - 8, 8);
    uint64_t other = word ^ 0x2020202020202020ull;  // the last character is the highest byte
    if (other != 0) {
      int blanks = std::endian::native == std::endian::little ? __builtin_clzll(other)
                                                               : __builtin_ctzll(other);
      end -= static_cast<size_t>(blanks) / 8;
      break;
    }
    end -= 8;
  }
  while (end > start && is_white_space(text[end - 1])) --end;
  return text.substr(start, end - start);
}
std::string trim_text(std::string_view text);

}  // namespace synthor
