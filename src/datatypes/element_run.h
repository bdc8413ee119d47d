#pragma once
// The running of compiled elements (element_plan.h), inline so that the record path of a
// plan makes a value without a call per element. Only element_plan.cpp and the record plans
// include it.
#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

#include "core/byte_copy.h"
#include "core/context.h"
#include "core/values.h"
#include "datatypes/element_plan.h"
#include "datatypes/registry.h"
#include "datatypes/workers.h"
#include "language/run_settings.h"
#include "language/settings_state.h"
#include "lists/list_state.h"

namespace synthor::element_run {

inline constexpr std::string_view kAlpha = "AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz";
inline constexpr std::string_view kAlphaNum =
    "1AaBbC2cDdEe3FfGgH4hIiJj5KkLlM6mNnOo7PpQqR8rSsTt9UuVvW0wXxYyZz";
inline constexpr std::string_view kVowels = "aeiou";
inline constexpr std::string_view kConsonants = "bcdfghjklmnpqrstvwxz";

constexpr char cased(char c, char letter_case) {
  if (letter_case == 'U' && c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
  if (letter_case == 'L' && c >= 'A' && c <= 'Z') return static_cast<char>(c + 32);
  return c;
}

constexpr CasedLetters cased_letters(char letter_case) {
  CasedLetters letters{};
  for (size_t i = 0; i < 52; ++i) letters.alpha[i] = cased(kAlpha[i], letter_case);
  for (size_t i = 0; i < 62; ++i) letters.alphanum[i] = cased(kAlphaNum[i], letter_case);
  for (size_t i = 0; i < 95; ++i) letters.free[i] = cased(static_cast<char>(32 + i), letter_case);
  for (size_t i = 0; i < 5; ++i) letters.vowels[i] = cased(kVowels[i], letter_case);
  for (size_t i = 0; i < 20; ++i) letters.consonants[i] = cased(kConsonants[i], letter_case);
  for (size_t i = 0; i < 20; ++i) letters.vowels_by_20[i] = letters.vowels[i % 5];
  return letters;
}

inline constexpr CasedLetters kLettersAsWritten = cased_letters('M');
inline constexpr CasedLetters kUpperLetters = cased_letters('U');
inline constexpr CasedLetters kLowerLetters = cased_letters('L');

inline uint32_t draw(RunSettings& random) { return static_cast<uint32_t>(random_draw(random)); }

// The digits of a value in a base, written backwards to end at `end`; their count.
template <uint32_t Base>
inline uint32_t put_digits(uint32_t rest, const char* digits, char* end) {
  char* at = end;
  do {
    *--at = digits[rest % Base];
    rest /= Base;
  } while (rest != 0);
  return static_cast<uint32_t>(end - at);
}

// Decimal digits two at a time.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline uint32_t put_decimal(uint32_t rest, char* end) {
  char* at = end;
  while (rest >= 100) {
    uint32_t pair = rest % 100;
    rest /= 100;
    at -= 2;
    std::memcpy(at, kDigitPairs + 2 * pair, 2);
  }
  if (rest >= 10) {
    at -= 2;
    std::memcpy(at, kDigitPairs + 2 * rest, 2);
  } else {
    *--at = static_cast<char>('0' + rest);
  }
  return static_cast<uint32_t>(end - at);
}

// The number of decimal digits of a value.
inline uint32_t decimal_length(uint32_t value) {
  static constexpr uint32_t kPowers[] = {1,      10,      100,      1000,      10000,
                                         100000, 1000000, 10000000, 100000000, 1000000000};
  uint32_t guess = (static_cast<uint32_t>(std::bit_width(value | 1)) * 1233) >> 12;
  return guess + (guess < 10 && (value | 1) >= kPowers[guess] ? 1 : 0);
}

// A number in any base, filled and cut: its digits made apart, then as many as fit.
[[gnu::noinline]] inline uint32_t put_number(const ElementOp& op, uint32_t rest, char* out) {
  char digits[40];
  char* end = digits + sizeof digits;
  uint32_t count = 0;
  switch (op.base) {
    case 10:
      count = put_decimal(rest, end);
      break;
    case 16:
      count = put_digits<16>(rest, op.digits, end);
      break;
    case 8:
      count = put_digits<8>(rest, op.digits, end);
      break;
    case 2:
      count = put_digits<2>(rest, op.digits, end);
      break;
    default:
      count = put_digits<26>(rest, op.digits, end);
      break;
  }
  uint32_t pad = op.fill != 0 && op.fill_width > static_cast<int32_t>(count)
                     ? static_cast<uint32_t>(op.fill_width) - count
                     : 0;
  uint32_t length = std::min<uint32_t>(pad + count, op.cut);
  uint32_t filled = std::min(pad, length);
  fill_bytes(out, op.fill, filled);
  copy_bytes(out + filled, end - count, length - filled);
  return length;
}

// The eight decimal digits of a value below 100,000,000, leading zeros included, as the
// bytes of a word in the order they are written: each step splits every number in two in
// all the lanes at once (by a multiply and a shift in place of a division).
inline uint64_t eight_digits(uint32_t value) {
  uint64_t halves = value + ((uint64_t{1} << 32) - 10000) * ((value * uint64_t{109951163}) >> 40);
  uint64_t quarters =
      halves + ((uint64_t{1} << 16) - 100) *
                   (((halves * 10486) >> 20) & ((uint64_t{0x7F} << 32) | uint64_t{0x7F}));
  uint64_t digits =
      quarters + ((uint64_t{1} << 8) - 10) *
                     (((quarters * 103) >> 10) & ((uint64_t{0xF} << 48) | (uint64_t{0xF} << 32) |
                                                  (uint64_t{0xF} << 16) | uint64_t{0xF}));
  return __builtin_bswap64(digits) | 0x3030303030303030ull;
}

// A number of at most eight characters, its fill and then its digits, made in a word and
// written by one store of 8 bytes (those after the number are no part of the value). Three
// to eight digits are made at once, without the branch a pair of digits at a time takes on
// whether more are left, which random numbers of different lengths leave a predictor to guess;
// one or two come from the table of pairs.
inline void put_short_decimal(uint32_t value, uint32_t count, uint32_t pad, char fill,
                              char* out) {
  static_assert(std::endian::native == std::endian::little, "the word's first byte comes first");
  uint64_t word;
  if (count <= 2) {
    // One or two digits, the usual small number, by the table of pairs ("07" then loses its
    // 0 by a shift, not by a branch on the number of digits).
    uint16_t pair;
    std::memcpy(&pair, kDigitPairs + 2 * value, 2);
    word = pair >> (8 * (2 - count));
  } else {
    word = eight_digits(value) >> (8 * (8 - count));
  }
  word <<= 8 * pad;
  word |= (0x0101010101010101ull * static_cast<unsigned char>(fill)) & ((1ull << (8 * pad)) - 1);
  std::memcpy(out, &word, sizeof word);
}

inline uint32_t run_integer(RunSettings& random, const ElementOp& op, char* out) {
  uint32_t value = static_cast<uint32_t>(op.lower);
  if (op.draws) value += op.span.apply(draw(random));
  uint32_t rest = static_cast<int32_t>(value) < 0 ? 0 : value;
  if (op.base == 10) {
    // The usual number, of at most eight characters and not cut: made in a word and written
    // where it goes. The others, in a call, which leaves the callers small enough to inline.
    uint32_t count = decimal_length(rest);
    uint32_t pad = op.fill != 0 && op.fill_width > static_cast<int32_t>(count)
                       ? static_cast<uint32_t>(op.fill_width) - count
                       : 0;
    if (pad + count <= 8 && pad + count <= op.cut) {
      put_short_decimal(rest, count, pad, op.fill, out);
      return pad + count;
    }
  }
  return put_number(op, rest, out);
}

inline size_t next_position(size_t at, size_t count) { return at + 1 < count ? at + 1 : 0; }

// The value `chosen` of a choice element: written at `out`, its use and the list's state
// counted.
inline uint32_t put_choice(const ElementOp& op, CHOICE_DEF& list, size_t chosen, char* out) {
  ++list.repeat;
  list.current = static_cast<int32_t>(chosen);
  ++op.choices[chosen]->number;
  const char* text = op.choice_bytes.data() + op.choice_starts[chosen];
  uint32_t length = op.choice_lengths[chosen];
  std::memcpy(out, text, kChoicePadding);
  if (length > kChoicePadding) [[unlikely]] {
    copy_bytes(out + kChoicePadding, text + kChoicePadding, length - kChoicePadding);
  }
  return length;
}

[[gnu::noinline]] inline uint32_t run_choice(RunSettings& random, const ElementOp& op, char* out) {
  CHOICE_DEF& list = *op.list;
  size_t count = op.choices.size();
  size_t current = static_cast<size_t>(list.current);
  size_t chosen = current;
  switch (op.step) {
    case ChoiceStep::kSequence:
      if (list.repeat >= op.limit) {
        list.repeat = 0;
        chosen = next_position(current, count);
      }
      break;
    case ChoiceStep::kRandom:
      chosen = op.values.apply(draw(random));
      break;
    case ChoiceStep::kLimitedRandom: {
      // From after the first value, count m values used less than the limit; a whole pass
      // of values used up sets every use counter to 0.
      size_t m = op.values.apply(draw(random));
      size_t at = 0;
      size_t skipped = 0;
      for (;;) {
        at = next_position(at, count);
        if (at == 0) skipped = 0;
        if (op.choices[at]->number < op.limit) {
          if (m == 0) break;
          --m;
        } else if (++skipped == count) {
          for (VAL_DEF* value : op.choices) value->number = 0;
        }
      }
      chosen = at;
      break;
    }
    case ChoiceStep::kCurrent:
      --op.choices[current]->number;
      --list.repeat;
      break;
  }
  return put_choice(op, list, chosen, out);
}

// A random choice, the usual kind, by a call that saves few registers: the other kinds are
// in run_choice.
[[gnu::noinline]] inline uint32_t run_random_choice(RunSettings& random, const ElementOp& op,
                                                    char* out) {
  return put_choice(op, *op.list, op.values.apply(draw(random)), out);
}

// n letters drawn from `Count` letters, one draw each.
template <size_t Count>
inline uint32_t put_letters(RunSettings& settings, const char* letters, int32_t n, char* out) {
  DrawRun draw(settings);
  for (int32_t i = 0; i < n; ++i) out[i] = letters[draw() % Count];
  return static_cast<uint32_t>(n);
}

// A pronounceable name of n letters: two draws a letter, never three vowels or three
// consonants in a row, the first letter in upper case.
//
// Where the name stands is one of four states: after one consonant, after two or more, after
// one vowel, after two or more (where it starts). After one consonant or one vowel the coin
// decides (1: a vowel); after two consonants the letter is a vowel and after two vowels a
// consonant, whatever the coin. The second draw mod 20 picks the consonant, and the same
// remainder mod 5 the vowel. No branch depends on the draws, which no predictor can guess.
inline constexpr uint8_t kNameSteps[8] = {
    // state * 2 + coin -> the next state, and 4 when the letter is a vowel
    1,     4 | 2,  // after one consonant
    4 | 2, 4 | 2,  // after two or more
    0,     4 | 3,  // after one vowel
    0,     0,      // after two or more
};

inline uint32_t put_name(RunSettings& settings, const ElementOp& op, int32_t n, char* out) {
  const char* vowel_letters = op.letters->vowels_by_20;
  const char* consonant_letters = op.letters->consonants;
  DrawRun draw(settings);
  uint32_t state = 3;
  for (int32_t i = 0; i < n; ++i) {
    uint32_t first;
    uint32_t second;
    draw.two(first, second);
    uint32_t coin = first & 1;
    uint32_t r = second % kConsonants.size();
    uint32_t step = kNameSteps[state * 2 + coin];
    state = step & 3;
    uint32_t take_vowel = 0u - (step >> 2);  // all ones for a vowel
    uint32_t v = static_cast<unsigned char>(vowel_letters[r]);
    uint32_t c = static_cast<unsigned char>(consonant_letters[r]);
    out[i] = static_cast<char>(c ^ ((v ^ c) & take_vowel));
  }
  // The first letter in upper case, unless the whole name is in lower case.
  if (op.letter_case != 'L' && n > 0 && out[0] >= 'a' && out[0] <= 'z') {
    out[0] = static_cast<char>(out[0] - 32);
  }
  return static_cast<uint32_t>(n);
}

[[gnu::noinline]] inline uint32_t run_text(RunSettings& random, const ElementOp& op, char* out) {
  int32_t n = op.lower;
  if (op.draws) n = static_cast<int32_t>(static_cast<uint32_t>(op.lower) + op.span.apply(draw(random)));
  n = n < 1 ? 1 : std::min<int32_t>(n, static_cast<int32_t>(kMaxElementValue));
  uint32_t length = 0;
  switch (op.kind) {
    case TextKind::kLiteral:
      length = static_cast<uint32_t>(op.literal.size());
      std::memcpy(out, op.literal.data(), length);
      break;
    case TextKind::kAlpha:
      length = put_letters<kAlpha.size()>(random, op.letters->alpha, n, out);
      break;
    case TextKind::kAlphaNum:
      length = put_letters<kAlphaNum.size()>(random, op.letters->alphanum, n, out);
      break;
    case TextKind::kFree:
      length = put_letters<95>(random, op.letters->free, n, out);
      break;
    case TextKind::kName:
      length = put_name(random, op, n, out);
      break;
  }
  // The pad text fills up to the width, and never beyond 255 characters.
  const std::string& pad = op.text;
  if (!pad.empty()) {
    while (static_cast<int32_t>(length) < op.width && length < kMaxElementValue) {
      uint32_t part = std::min<uint32_t>(static_cast<uint32_t>(pad.size()),
                                         static_cast<uint32_t>(kMaxElementValue) - length);
      std::memcpy(out + length, pad.data(), part);
      length += part;
    }
  }
  // The literal and the pad text were cased with the letters.
  return std::min<uint32_t>(length, op.cut);
}

// An element of a rarer type through its worker (out of line: it fills a text).
uint32_t run_worker(Synthor& s, const ElementOp& op, WorkFunction work, char* out);

// The value of one element, without counting its use.
inline uint32_t element_value(Synthor& s, const ElementOp& op, char* out) {
  // The two commonest first, each by one test, where a switch takes a jump through a table.
  if (op.tag == ElementTag::kConst) {
    copy_bytes(out, op.text.data(), op.cut);
    return op.cut;
  }
  if (op.tag == ElementTag::kInteger) return run_integer(s.settings, op, out);
  switch (op.tag) {
    case ElementTag::kConst:
    case ElementTag::kInteger:
      break;
    case ElementTag::kChoice:
      if (op.step == ChoiceStep::kRandom) return run_random_choice(s.settings, op, out);
      return run_choice(s.settings, op, out);
    case ElementTag::kText:
      return run_text(s.settings, op, out);
    case ElementTag::kTable:
      return table_value(s, *op.params, op.request_length, out);
    case ElementTag::kCount:
      return run_worker(s, op, work_count, out);
    case ElementTag::kCountSet:
      return run_worker(s, op, work_countset, out);
  }
  return 0;
}

// The value of one element, its use counted.
inline uint32_t run_one(Synthor& s, ElementOp& op, char* out) {
  ++op.uses;
  return element_value(s, op, out);
}

// The value of a specification of these elements (see run_elements).
inline uint32_t run_all(Synthor& s, ElementOp* first, ElementOp* last, uint32_t limit,
                        char* out) {
  uint32_t length = 0;
  for (ElementOp* op = first; op != last; ++op) {
    length = std::min(length + run_one(s, *op, out + length), limit);
  }
  return length;
}

}  // namespace synthor::element_run
