/*
 * Builds framed title blocks and comma-grouped numbers as text. The fault functions return a
 * message for a request outside the limits and an empty text otherwise; drawing does not repeat
 * those checks, so they have to come first. Only the title drawing writes to a stream, in a single
 * call.
 */
#include "core/format.h"

#include <algorithm>
#include <charconv>

#include "core/print.h"
#include "core/text.h"
#include "host/cp437.h"

namespace synthor {
namespace {

struct TitleStyle {
  char top_left, horizontal, top_right, side, bottom_left, bottom_right;
};

using namespace cp437;

// The position in this table is the style number, which title_fault keeps between 0 and 7; a new
// style needs kTitleStyles raised with it.
constexpr TitleStyle kStyles[kTitleStyles] = {
    {kTopLeft, kHorizontal, kTopRight, kVertical, kBottomLeft, kBottomRight},
    {kDoubleTopLeft, kDoubleHorizontal, kDoubleTopRight, kDoubleVertical, kDoubleBottomLeft,
     kDoubleBottomRight},
    {kDoubleSideTopLeft, kHorizontal, kDoubleSideTopRight, kDoubleVertical,
     kDoubleSideBottomLeft, kDoubleSideBottomRight},
    {kDoubleRuleTopLeft, kDoubleHorizontal, kDoubleRuleTopRight, kVertical,
     kDoubleRuleBottomLeft, kDoubleRuleBottomRight},
    {kLightShade, kLightShade, kLightShade, kLightShade, kLightShade, kLightShade},
    {kMediumShade, kMediumShade, kMediumShade, kMediumShade, kMediumShade, kMediumShade},
    {kDarkShade, kDarkShade, kDarkShade, kDarkShade, kDarkShade, kDarkShade},
    {kFullBlock, kFullBlock, kFullBlock, kFullBlock, kFullBlock, kFullBlock},
};

// "%c%*s%s%*s%c\n" with the text written whole.
void append_centred(std::string& block, char side, std::string_view text) {
  int length = static_cast<int>(text.size());
  // Both margins include the side character, hence the later minus one: "AB" gives 38 and 39, so
  // 37 and 38 blanks. The clamp at 0 keeps a text wider than the frame from turning a negative
  // count into a huge size; such a row just grows past 79.
  int left = 39 - length / 2;
  int right = kScreenWidth - left - length;
  block += side;
  block.append(static_cast<size_t>(std::max(left - 1, 0)), ' ');
  block.append(text);
  block.append(static_cast<size_t>(std::max(right - 1, 0)), ' ');
  block += side;
  block += '\n';
}

}  // namespace

std::string title_fault(std::string_view text, int style) {
  int length = static_cast<int>(text.size());
  if (length > kMaxTitleLength) {
    return format("text too long (%d) max (%d)", length, kMaxTitleLength);
  }
  if (style < 0 || style >= kTitleStyles) {
    return format("style (%d) out of bounds (0 - %d)", style, kTitleStyles - 1);
  }
  return std::string();
}

int draw_title(Stream& stream, std::string_view text, int style, std::string_view date_line) {
  const TitleStyle& frame = kStyles[style];
  // The block is made whole before any of it is written, so that memory running out on the
  // way never leaves half a title in a file.
  std::string block = "\n";
  // Room for at most five rows of 79 characters with their line ends, plus the leading line end.
  block.reserve(5 * (kScreenWidth + 1) + 1 + text.size() + date_line.size());
  block += frame.top_left;
  block.append(kMaxTitleLength, frame.horizontal);
  block += frame.top_right;
  block += '\n';
  append_centred(block, frame.side, text);
  if (!date_line.empty()) append_centred(block, frame.side, date_line);
  block += frame.bottom_left;
  block.append(kMaxTitleLength, frame.horizontal);
  block += frame.bottom_right;
  block += '\n';
  stream.write(block);
  return date_line.empty() ? 4 : 5;
}

std::string repeat_fault(int count) {
  if (count <= kMaxMessageLength) return std::string();
  return format("number (%d) greater than MAX_MESSAGE_LEN (%d)", count, kMaxMessageLength);
}

size_t put_grouped(uint64_t number, char* out) {
  char digits[24];
  size_t count = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
  size_t at = 0;
  for (size_t i = 0; i < count; ++i) {
    // A comma goes in where the digits still to come are a multiple of three: 12345 gets one at i
    // = 2, with three left. The test on i stops 123456 from starting with a comma. The largest
    // number has 20 digits and 6 commas, which is exactly kMaxGroupedLength; no NUL is added.
    if (i > 0 && (count - i) % 3 == 0) out[at++] = ',';
    out[at++] = digits[i];
  }
  return at;
}

std::string comma_number(uint64_t number) {
  char text[kMaxGroupedLength];
  return std::string(text, put_grouped(number, text));
}

std::string trim_text(std::string_view text) { return std::string(trim_view(text)); }

}  // namespace synthor
