/*
 * Turns a 32-bit number into text in one of five bases. The type letter selects a base and an
 * alphabet, write_digits fills a local buffer from its end towards its start, and numeric_text
 * then puts the fill and the digits into the output. Both letters are checked before anything is
 * written to the output, so a refused letter leaves it empty.
 */
#include "datatypes/numeric_text.h"

#include <string_view>

#include "core/context.h"
#include "core/errors.h"

namespace synthor {
namespace {

// Serves four bases, each using only its first characters: two for B, eight for O, ten for N and
// all sixteen for H.
constexpr std::string_view kDigitAlphabet = "0123456789ABCDEF";
constexpr std::string_view kLetterAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int kMaxDigits = 256;
constexpr const char* kRoutine = "numeric_text";

// The digits of the value in the base, written backwards so that they end at `end` (a
// constant base divides by multiplication); returns their count. A 32-bit value has at most
// 32 digits.
template <uint32_t Base>
int write_digits(uint32_t rest, std::string_view digits, char* end) {
  char* at = end;
  // The body runs at least once, so 0 still yields one digit. In base 26 the number 26 gives A,
  // then B in front of it: BA.
  do {
    *--at = digits[rest % Base];
    rest /= Base;
  } while (rest != 0);
  return static_cast<int>(end - at);
}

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
    internal_error(s, kRoutine);
    add_error(s, "BASE (%d) larger than VALUES (%d)", static_cast<int>(base),
              static_cast<int>(digits.size()));
    end_run(s, kLevelInternal);
  }

  char written[kMaxDigits];
  char* end = written + kMaxDigits;
  uint32_t rest = value < 0 ? 0 : static_cast<uint32_t>(value);
  int count = 0;
  // Each case names its base as a template argument, so the divisor is a constant in the loop; the
  // default can only be 26.
  switch (base) {
    case 10:
      count = write_digits<10>(rest, digits, end);
      break;
    case 16:
      count = write_digits<16>(rest, digits, end);
      break;
    case 8:
      count = write_digits<8>(rest, digits, end);
      break;
    case 2:
      count = write_digits<2>(rest, digits, end);
      break;
    default:
      count = write_digits<26>(rest, digits, end);
      break;
  }
  if (count > kMaxDigits) {
    internal_error(s, kRoutine);
    add_error(s, "Index (%d) exceeded Buffer length", count);
    end_run(s, kLevelRuntime);
  }

  // Tested after the type, so when both letters are wrong only the type is reported.
  if (fill != kNoFill && fill != 'S' && fill != 'Z') {
    add_error(s, "Fill must be 'S' or 'Z', found: %c", fill);
    return false;
  }
  // The strict comparison keeps the difference positive before it becomes a size_t, so a negative
  // width adds nothing. For 42 at width 4 it is 2, giving 0042.
  if (fill != kNoFill && width > count) {
    out.assign(static_cast<size_t>(width - count), fill == 'S' ? ' ' : digits[0]);
  }
  out.append(end - count, static_cast<size_t>(count));
  return true;
}

}  // namespace synthor
