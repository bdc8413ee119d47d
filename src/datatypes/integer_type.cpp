/*
 * Implements a whole-number element in three steps that share IntegerParams. parse_integer turns
 * the argument text into that struct without judging the type and fill letters. work_integer draws
 * a number, has numeric_text render it and answers a check, size or value request, so wrong
 * letters surface there. plan_integer translates the same parameters into an ElementOp and relies
 * on the letters having passed a check before.
 */
#include <algorithm>

#include "core/context.h"
#include "datatypes/numeric_text.h"
#include "datatypes/element_plan.h"
#include "datatypes/registry.h"
#include "language/args.h"
#include "language/run_settings.h"

namespace synthor {
namespace {

struct IntegerParams : ElementParams {
  bool size_given = false;
  int32_t size = 0;
  int32_t start = 0;
  int32_t end = 0;
  char type = 0;
  char fill = kNoFill;
  std::string text;  // the number of a check or size request
};

}  // namespace

std::unique_ptr<ElementParams> parse_integer(Synthor& s, std::string_view params) {
  std::vector<Argument> args = arguments("NnncC");
  if (get_args(s, "INTEGER", params, args, ';') < 0) return nullptr;
  auto parsed = std::make_unique<IntegerParams>();
  parsed->size_given = args[0].type != kArgNotGiven;
  parsed->size = args[0].number;
  parsed->start = args[1].number;
  parsed->end = args[2].number;
  parsed->type = args[3].character;
  parsed->fill = args[4].type != kArgNotGiven ? args[4].character : kNoFill;
  return parsed;
}

bool work_integer(Synthor& s, ElementParams& params, int request, int length, std::string& out) {
  IntegerParams& p = static_cast<IntegerParams&>(params);
  // The draw comes before the request is looked at, so checks and sizes move the generator on as
  // well.
  int32_t value = random_between(s.settings, p.start, p.end);
  int32_t width = p.size_given ? p.size : length;
  std::string& text = request == kValue ? out : p.text;
  if (!numeric_text(s, value, p.type, p.fill, std::min(width, kWidestFill), text)) {
    return false;
  }
  if (request == kSize) size_answer(p.size_given, p.size, out);
  // The cut comes after the fill and keeps the leading characters: 12345 at width 3 becomes 123.
  if (request == kValue) cut_value(out, kMaxElementValue, width);
  return true;
}

void plan_integer(Synthor&, ElementParams& params, int length, ElementOp& op) {
  IntegerParams& p = static_cast<IntegerParams&>(params);
  op.tag = ElementTag::kInteger;
  op.use = kIntegerType - 1;
  int32_t width = p.size_given ? p.size : length;
  op.cut = static_cast<uint16_t>(value_cut(width));
  op.draws = p.start != p.end;
  int32_t lower = std::min(p.start, p.end);
  int32_t upper = std::max(p.start, p.end);
  op.lower = op.draws ? lower : p.start;
  // Unsigned subtraction, because the distance between two int32_t bounds can overflow int32_t; 1
  // to 9 gives a span of 9.
  op.span = DrawModulo::of(static_cast<uint32_t>(upper) - static_cast<uint32_t>(lower) + 1u);
  switch (p.type) {
    case 'H':
      op.base = 16;
      break;
    case 'O':
      op.base = 8;
      break;
    case 'B':
      op.base = 2;
      break;
    case 'T':
      op.base = 26;
      break;
    default:  // 'N': the check at load refused every other letter
      op.base = 10;
      break;
  }
  op.digits = op.base == 26 ? "ABCDEFGHIJKLMNOPQRSTUVWXYZ" : "0123456789ABCDEF";
  // Z fills with the zero digit of the base, which is A in base 26.
  op.fill = p.fill == 'S' ? ' ' : p.fill == 'Z' ? op.digits[0] : 0;
  op.fill_width = std::min(width, kWidestFill);
}

}  // namespace synthor
