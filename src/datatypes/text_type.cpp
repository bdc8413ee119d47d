// TEXT: random letters, letters and digits, printable characters or pronounceable names of a
// random length, or a fixed text; optionally filled up with a pad text; in upper, lower or
// mixed case.
#include <string_view>
#include <vector>

#include "core/context.h"
#include "core/text.h"
#include "datatypes/element_plan.h"
#include "datatypes/registry.h"
#include "language/args.h"
#include "language/run_settings.h"

namespace synthor {
namespace {

constexpr std::string_view kAlpha = "AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz";
constexpr std::string_view kAlphaNum =
    "1AaBbC2cDdEe3FfGgH4hIiJj5KkLlM6mNnOo7PpQqR8rSsTt9UuVvW0wXxYyZz";
constexpr std::string_view kVowels = "aeiou";
constexpr std::string_view kConsonants = "bcdfghjklmnpqrstvwxz";
static_assert(kAlpha.size() == 52 && kAlphaNum.size() == 62 && kConsonants.size() == 20);

enum class TextType : uint8_t { kAlpha, kAlphaNum, kFree, kName, kLiteral, kUnknown };

struct TextParams : ElementParams {
  bool size_given = false;
  int32_t size = 0;
  TextType kind = TextType::kUnknown;
  std::string literal;  // a quoted text type without its quotes
  char letter_case = 0;
  std::string pad;   // without its quotes; empty when not given
  std::string text;  // the value being made, reused
};

TextType text_kind(std::string_view type) {
  if (!type.empty() && type[0] == '"') return TextType::kLiteral;
  if (type == "ALPHA") return TextType::kAlpha;
  if (type == "ALPHANUM") return TextType::kAlphaNum;
  if (type == "FREE") return TextType::kFree;
  if (type == "NAME") return TextType::kName;
  return TextType::kUnknown;
}

// A name of n letters: two draws a letter (vowel or consonant wish, then the letter), never
// three vowels or three consonants in a row, beginning with a consonant in upper case.
void make_name(RunSettings& random, int32_t n, std::string& text) {
  int vowels = 2;
  int consonants = 0;
  for (int32_t i = 0; i < n; ++i) {
    bool vowel = random_draw(random) % 2 == 1;
    if (vowel && vowels >= 2) {
      vowel = false;
    } else if (consonants >= 2) {
      vowel = true;
    }
    int r = random_draw(random);
    if (vowel) {
      text += kVowels[static_cast<size_t>(r) % kVowels.size()];
      ++vowels;
      consonants = 0;
    } else {
      text += kConsonants[static_cast<size_t>(r) % kConsonants.size()];
      ++consonants;
      vowels = 0;
    }
  }
  if (!text.empty()) text[0] = upper_case(text[0]);
}

char lower_case(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

}  // namespace

std::unique_ptr<ElementParams> parse_text(Synthor& s, std::string_view params) {
  std::vector<Argument> args = arguments("NtcT");
  if (get_args(s, "TEXT", params, args, ';') < 0) return nullptr;
  auto parsed = std::make_unique<TextParams>();
  parsed->size_given = args[0].type != kArgNotGiven;
  parsed->size = parsed->size_given ? args[0].number : 0;
  // An unknown text type or case letter is answered only after the draws a request makes.
  parsed->kind = text_kind(args[1].text);
  if (parsed->kind == TextType::kLiteral) {
    parsed->literal = args[1].text;
    normalise_text(s, parsed->literal, kNormaliseRemoveQuotes);
    if (parsed->literal.size() > kMaxElementValue) parsed->literal.resize(kMaxElementValue);
  }
  parsed->letter_case = args[2].character;
  if (args[3].type != kArgNotGiven) {
    parsed->pad = args[3].text;
    normalise_text(s, parsed->pad, kNormaliseRemoveQuotes);
  }
  parsed->text.reserve(kMaxElementValue);
  return parsed;
}

bool work_text(Synthor& s, ElementParams& params, int request, int length, std::string& out) {
  TextParams& p = static_cast<TextParams&>(params);
  RunSettings& random = s.settings;
  int32_t width = p.size_given ? p.size : length;
  int32_t n = random_between(random, width / 4, width);
  n = n < 1 ? 1 : std::min<int32_t>(n, static_cast<int32_t>(kMaxElementValue));

  std::string& text = p.text;
  text.clear();
  switch (p.kind) {
    case TextType::kLiteral:
      text = p.literal;
      break;
    case TextType::kAlpha:
      for (int32_t i = 0; i < n; ++i) text += kAlpha[random_draw(random) % kAlpha.size()];
      break;
    case TextType::kAlphaNum:
      for (int32_t i = 0; i < n; ++i) text += kAlphaNum[random_draw(random) % kAlphaNum.size()];
      break;
    case TextType::kFree:
      for (int32_t i = 0; i < n; ++i) text += static_cast<char>(random_between(random, 32, 126));
      break;
    case TextType::kName:
      make_name(random, n, text);
      break;
    case TextType::kUnknown:
      return false;
  }

  // An empty pad text adds nothing, so it ends the filling at once.
  if (!p.pad.empty()) {
    while (static_cast<int32_t>(text.size()) < width && text.size() < kMaxElementValue) {
      append_text(text, p.pad, kMaxElementValue);
    }
  }

  switch (p.letter_case) {
    case 'U':
      for (char& c : text) c = upper_case(c);
      break;
    case 'L':
      for (char& c : text) c = lower_case(c);
      break;
    case 'M':
      break;
    default:
      return false;
  }
  if (request == kCheck) return true;
  if (request == kSize) {
    size_answer(p.size_given, p.size, out);
  } else {
    out.assign(text);
    cut_value(out, kMaxElementValue, width);
  }
  return true;
}

void plan_text(Synthor&, ElementParams& params, int length, ElementOp& op) {
  TextParams& p = static_cast<TextParams&>(params);
  op.tag = ElementTag::kText;
  op.use = kTextType - 1;
  int32_t width = p.size_given ? p.size : length;
  op.width = width;
  op.cut = static_cast<uint16_t>(value_cut(width));
  int32_t quarter = width / 4;
  op.draws = quarter != width;
  int32_t lower = std::min(quarter, width);
  int32_t upper = std::max(quarter, width);
  op.lower = op.draws ? lower : width;
  op.span = DrawModulo::of(static_cast<uint32_t>(upper) - static_cast<uint32_t>(lower) + 1u);
  switch (p.kind) {
    case TextType::kAlpha:
      op.kind = TextKind::kAlpha;
      break;
    case TextType::kAlphaNum:
      op.kind = TextKind::kAlphaNum;
      break;
    case TextType::kFree:
      op.kind = TextKind::kFree;
      break;
    case TextType::kName:
      op.kind = TextKind::kName;
      break;
    default:  // a literal: the check at load refused unknown types
      op.kind = TextKind::kLiteral;
      break;
  }
  op.literal = p.literal;
  op.text = p.pad;
  op.letter_case = p.letter_case;
  case_text(op);
}

}  // namespace synthor
