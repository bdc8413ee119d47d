#include "core/format.h"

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

void centred_line(Stream& stream, char side, std::string_view text) {
  int length = static_cast<int>(text.size());
  int left = 39 - length / 2;
  int right = kScreenWidth - left - length;
  // "%c%*s%s%*s%c\n" with the text written whole.
  print(stream, "%c%*s", side, left - 1, "");
  write_text(stream, text);
  print(stream, "%*s%c\n", right - 1, "", side);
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
  std::string run(kMaxTitleLength, frame.horizontal);
  print(stream, "\n%c%s%c\n", frame.top_left, run.c_str(), frame.top_right);
  centred_line(stream, frame.side, text);
  if (!date_line.empty()) centred_line(stream, frame.side, date_line);
  print(stream, "%c%s%c\n", frame.bottom_left, run.c_str(), frame.bottom_right);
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
