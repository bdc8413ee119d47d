#include "datatypes/numeric_text.h"

#include <string_view>

#include "run/synthor.h"

namespace synthor {
namespace {

constexpr std::string_view kDigitAlphabet = "0123456789ABCDEF";
constexpr std::string_view kLetterAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int kMaxDigits = 256;

}  // namespace

bool numeric_text(Synthor& s, int32_t value, char type, char fill, int32_t width,
                  std::string& out) {
  out.clear();
  uint32_t base = 0;
  std::string_view digits = kDigitAlphabet;
  switch (type) {
    case 'N':
      base = 10;
      break;
    case 'H':
      base = 16;
      break;
    case 'O':
      base = 8;
      break;
    case 'B':
      base = 2;
      break;
    case 'T':
      base = 26;
      digits = kLetterAlphabet;
      break;
    default:
      add_error(s, "Unknown number type: %c", type);
      return false;
  }
  if (digits.size() < base) {
    internal_error(s, "numeric_text");
    add_error(s, "BASE (%d) larger than VALUES (%d)", static_cast<int>(base),
              static_cast<int>(digits.size()));
    end_run(s, kLevelInternal);
  }

  char written[kMaxDigits];
  int count = 0;
  uint32_t rest = value < 0 ? 0 : static_cast<uint32_t>(value);
  do {
    if (count >= kMaxDigits) {
      internal_error(s, "numeric_text");
      add_error(s, "Index (%d) exceeded Buffer length", count + 1);
      end_run(s, kLevelRuntime);
    }
    written[count++] = digits[rest % base];
    rest /= base;
  } while (rest != 0);

  if (fill != kNoFill && fill != 'S' && fill != 'Z') {
    add_error(s, "Fill must be 'S' or 'Z', found: %c", fill);
    return false;
  }
  if (fill != kNoFill && width > count) {
    out.assign(static_cast<size_t>(width - count), fill == 'S' ? ' ' : digits[0]);
  }
  for (int i = count - 1; i >= 0; --i) out += written[i];
  return true;
}

}  // namespace synthor
