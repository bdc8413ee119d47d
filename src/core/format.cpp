#include "report/format.h"

#include "datatypes/registry.h"
#include "host/cp437.h"
#include "report/print.h"
#include "run/errors.h"
#include "run/synthor.h"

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

// The date line of a title: the run's date and time in the current formats.
constexpr const char* kDateLineSpecification = "\"Created \"&DATE&\" at \"&TIME";
constexpr int kDateLineLength = 73;

bool is_white(char c) { return c == ' ' || (c >= 9 && c <= 13); }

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

int title_line(Synthor& s, Stream& stream, std::string_view text, int style, bool date_line) {
  int length = static_cast<int>(text.size());
  if (length > kMaxTitleLength) {
    internal_error(s, "title_line");
    add_error(s, "text too long (%d) max (%d)", length, kMaxTitleLength);
    end_run(s, kLevelRuntime);
  }
  if (style < 0 || style >= kTitleStyles) {
    internal_error(s, "title_line");
    add_error(s, "style (%d) out of bounds (0 - %d)", style, kTitleStyles - 1);
    end_run(s, kLevelRuntime);
  }
  const TitleStyle& frame = kStyles[style];
  std::string run = repeat_char(s, frame.horizontal, kMaxTitleLength);
  print(stream, "\n%c%s%c\n", frame.top_left, run.c_str(), frame.top_right);
  centred_line(stream, frame.side, text);
  if (date_line) {
    std::string created = created_text(s);
    centred_line(stream, frame.side, created);
  }
  print(stream, "%c%s%c\n", frame.bottom_left, run.c_str(), frame.bottom_right);
  return date_line ? 5 : 4;
}

void status_title(Synthor& s, std::string_view text, int style, bool date_line) {
  count_status_lines(s, title_line(s, s.status_stream(), text, style, date_line));
}

std::string repeat_char(Synthor& s, char character, int count) {
  if (count > kMaxMessageLength) {
    internal_error(s, "repeat_char");
    add_error(s, "number (%d) greater than MAX_MESSAGE_LEN (%d)", count, kMaxMessageLength);
    end_run(s, kLevelRuntime);
  }
  return std::string(count > 0 ? static_cast<size_t>(count) : 0, character);
}

std::string comma_number(uint64_t number) {
  std::string digits = std::to_string(number);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string trim_text(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && is_white(text[start])) ++start;
  size_t end = text.size();
  while (end > start && is_white(text[end - 1])) --end;
  return std::string(text.substr(start, end - start));
}

std::string created_text(Synthor& s) {
  return std::string(field_data_request(s, kDateTimeType - 1, kDateLineSpecification, kValue,
                                        kDateLineLength));
}

}  // namespace synthor
