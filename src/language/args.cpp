/*
 * Turns one line of text into typed values, driven by a list of descriptors that says what each
 * item must be. Callers build the list with arguments() and pass it to get_args(), which walks
 * items and descriptors in step and stores each value in its descriptor. Failures found here go
 * through one path that reports the text with a column and gives -1. Descriptors are both input
 * and output, so a list is built anew for each call.
 */
#include "language/args.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "core/context.h"
#include "core/errors.h"
#include "core/records.h"
#include "core/text.h"

namespace synthor {
namespace {

constexpr size_t kReportLength = 256;
constexpr const char* kNotEnough = "Not enough parameters";

// A number: an optional leading "-", then digits only ("-" alone is 0).
bool parse_number(std::string_view item, int64_t& value) {
  size_t i = 0;
  bool negative = !item.empty() && item[0] == '-';
  if (negative) i = 1;
  value = 0;
  for (; i < item.size(); ++i) {
    if (!is_digit(item[i])) return false;
    // Past 2^31 the exact value no longer matters: it is out of range for either sign.
    value = std::min<int64_t>(value * 10 + (item[i] - '0'), int64_t{1} << 32);
  }
  // The digits are gathered as a positive 64-bit number, so "-2147483648" passes through
  // 2147483648 without overflow before the sign is applied.
  if (negative) value = -value;
  return true;
}

}  // namespace

// The letter's case carries only the optional flag; a letter other than c, n or y, in either case,
// gives text.
std::vector<Argument> arguments(std::string_view kinds) {
  std::vector<Argument> args;
  for (char kind : kinds) {
    Argument arg;
    switch (std::tolower(static_cast<unsigned char>(kind))) {
      case 'c':
        arg.type = kArgCharacter;
        break;
      case 'n':
        arg.type = kArgNumber;
        break;
      case 'y':
        arg.type = kArgYesNo;
        break;
      default:
        arg.type = kArgText;
        break;
    }
    arg.optional = std::isupper(static_cast<unsigned char>(kind));
    args.push_back(arg);
  }
  return args;
}

int get_args(Synthor& s, std::string_view prefix, std::string_view text,
             std::vector<Argument>& args, char separator) {
  std::string report;
  if (!prefix.empty()) {
    append_text(report, prefix, kReportLength);
    append_text(report, std::string_view(&separator, 1), kReportLength);
  }
  // Columns are offsets in the report, not in `text`: with prefix "INTEGER" and ';' the width is
  // 8, so an item at offset 2 is reported at column 10.
  int width = static_cast<int>(report.size());
  append_text(report, text, kReportLength);

  auto fail = [&](const char* message, int column) {
    if (message != nullptr) add_error_message(s, message);
    syntax_error(s, report, column);
    return -1;
  };

  size_t filled = 0;
  size_t at = 0;
  int last_column = -1;
  while (at < text.size() && filled < args.size()) {
    bool unbalanced = false;
    size_t end = item_end(s, text, at, separator, &unbalanced);
    // item_end has already reported the quotes, so going through fail() would add a second report.
    if (unbalanced) return -1;
    std::string_view item = text.substr(at, end - at);
    int column = static_cast<int>(at) + width;
    Argument& arg = args[filled];
    if (item.empty()) {
      if (arg.optional) {
        // Overwriting the type is how the caller learns that the item was left out.
        arg.type = kArgNotGiven;
      } else {
        return fail(kNotEnough, 0);
      }
    } else {
      switch (arg.type) {
        case kArgCharacter:
          if (item.size() > 1) return fail("Expecting an single CHARACTER", column);
          arg.character = item[0];
          break;
        case kArgNumber:
        case kArgInteger: {
          int64_t value = 0;
          if (!parse_number(item, value)) return fail("Expecting a NUMBER", column);
          // Checked while still 64 bits wide, since the cast below would lose the excess.
          if (value < std::numeric_limits<int32_t>::min() ||
              value > std::numeric_limits<int32_t>::max()) {
            return fail("Expecting a NUMBER from -2147483648 to 2147483647", column);
          }
          arg.number = static_cast<int32_t>(value);
          break;
        }
        case kArgText:
          arg.text = copy_text(s, item);
          break;
        case kArgYesNo:
          if (item == "YES" || item == "TRUE" || item == "Y" || item == "T") {
            arg.yes = true;
          } else if (item == "NO" || item == "FALSE" || item == "N" || item == "F") {
            arg.yes = false;
          } else {
            return fail("Expecting YES, TRUE, Y, T, NO, FALSE, N, or F", column);
          }
          break;
        default:
          // A kArgNotGiven left from an earlier call also lands here if its item is not empty.
          internal_error(s, "get_args");
          add_error(s, "unknown argument type '%d'", arg.type);
          end_run(s, kLevelInternal);
      }
    }
    last_column = column;
    ++filled;
    // Steps over the separator. A trailing one leaves `at` at the end of the text, so "@X,5,"
    // reads like "@X,5" and does not count as an extra item.
    at = end < text.size() ? end + 1 : end;
  }

  for (; filled < args.size(); ++filled) {
    if (args[filled].optional) {
      args[filled].type = kArgNotGiven;
    } else {
      return fail(kNotEnough, last_column < 0 ? 0 : last_column);
    }
  }
  // The column is that of the last item accepted, not of the surplus one: "@GENERATE,ORDERS,250,1"
  // gives 17, where 250 starts.
  if (at < text.size()) return fail("Too many parameters", last_column < 0 ? 0 : last_column);
  return static_cast<int>(args.size());
}

}  // namespace synthor
