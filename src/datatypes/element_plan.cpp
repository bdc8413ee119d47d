/*
 * Turns the parsed elements of a specification into operations and answers questions about the
 * values these can give. compile_element makes a constant itself and leaves the other elements to
 * the plan function of their type. The questions look only at the compiled operation, before any
 * value is made, and a false answer may just mean that nothing is known, as for the types run
 * through a worker. Writers can therefore skip trimming or quoting on true and must do the work on
 * false. The run functions pass on to the inline code of element_run, which comes back here for
 * run_worker.
 */
#include "datatypes/element_plan.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/byte_copy.h"
#include "core/context.h"
#include "core/values.h"
#include "datatypes/datatype_state.h"
#include "datatypes/element_run.h"
#include "datatypes/registry.h"
#include "language/run_settings.h"
#include "language/settings_state.h"
#include "lists/list_state.h"

namespace synthor {
namespace {

bool has_white(std::string_view text) {
  for (char c : text) {
    if (c == ' ' || (c >= 9 && c <= 13)) return true;
  }
  return false;
}

// Printable characters other than a comma, a quote or a backslash, and blanks where
// `blanks` allows them.
bool plain(std::string_view text, bool blanks = false) {
  for (char c : text) {
    // The blank has to be let through first, because the next test refuses it with the control
    // characters.
    if (c == ' ' && blanks) continue;
    // Bytes above 127 fail either way: as negative numbers where char is signed, as numbers beyond
    // '~' where it is not.
    if (c <= ' ' || c > '~' || c == ',' || c == '"' || c == '\'' || c == '\\') return false;
  }
  return true;
}

}  // namespace

DrawModulo DrawModulo::of(uint32_t divisor) {
  DrawModulo modulo;
  modulo.divisor = divisor;
  // The divisor is tested for 0 before the division, which rounds up. For 10 the magic is
  // 109951162778; a draw of 27 then gives the quotient 2 and the remainder 7.
  modulo.magic = divisor == 0 || divisor > 0x7FFF ? 0 : ((uint64_t{1} << 40) + divisor - 1) / divisor;
  return modulo;
}

void compile_element(Synthor& s, const SpecElement& element, int32_t length, ElementOp& op) {
  // Everything from an earlier use of the operation is reset, so a plan function has to set only
  // what differs from the defaults.
  op = ElementOp{};
  if (element.kind == kLiteral || element.params == nullptr) {
    op.tag = ElementTag::kConst;
    op.text = element.text;
    // The position of the type stays -1 here, so a literal counts as a use of no type.
    op.cut = static_cast<uint16_t>(std::min<size_t>(op.text.size(), kMaxElementWrite));
    return;
  }
  field_data_types()[static_cast<size_t>(element.kind - 1)].plan(s, *element.params, length, op);
}

bool free_of_white_space(const ElementOp& op) {
  switch (op.tag) {
    case ElementTag::kConst:
      // Only what is written matters: "ab c" cut at 2 has no white space.
      return !has_white(std::string_view(op.text).substr(0, op.cut));
    case ElementTag::kInteger:
      return op.fill != ' ';
    case ElementTag::kChoice:
      for (const VAL_DEF* value : op.choices) {
        if (has_white(std::string_view(value->text).substr(0, op.cut))) return false;
      }
      return true;
    case ElementTag::kText:
      // Free text can draw a blank. The pad text and the literal are looked at whole, even beyond
      // the cut, which can only turn a true answer into false.
      return op.kind != TextKind::kFree && !has_white(op.text) &&
             (op.kind != TextKind::kLiteral || !has_white(op.literal));
    default:
      return false;
  }
}

bool ends_free_of_white_space(const ElementOp& op, uint32_t cut) {
  auto ends_free = [&](std::string_view text) {
    text = text.substr(0, std::min<size_t>(op.cut, cut));
    // White space inside does no harm: "New York" passes whole, but cut at 4 it ends with a blank
    // and fails. An empty value passes, as it has no ends to trim.
    return text.empty() || (!has_white(text.substr(0, 1)) && !has_white(text.substr(text.size() - 1)));
  };
  switch (op.tag) {
    case ElementTag::kConst:
      return ends_free(op.text);
    case ElementTag::kChoice:
      for (const VAL_DEF* value : op.choices) {
        if (!ends_free(value->text)) return false;
      }
      return true;
    default:
      return free_of_white_space(op);
  }
}

bool never_empty(const ElementOp& op) {
  switch (op.tag) {
    case ElementTag::kConst:
    case ElementTag::kInteger:  // at least one digit or fill
      return op.cut >= 1;
    case ElementTag::kChoice:
      for (const VAL_DEF* value : op.choices) {
        if (value->text.empty()) return false;
      }
      // The loop passes an empty list without a look, so the list itself must be tested too.
      return op.cut >= 1 && !op.choices.empty();
    case ElementTag::kText:  // at least one letter; a literal may be empty
      return op.cut >= 1 && (op.kind != TextKind::kLiteral || !op.literal.empty());
    default:
      return false;
  }
}

bool bounded_by_cut(const ElementOp& op) {
  return op.tag == ElementTag::kConst || op.tag == ElementTag::kInteger ||
         op.tag == ElementTag::kChoice || op.tag == ElementTag::kText;
}

bool edge_free_of_white_space(const ElementOp& op, bool at_start) {
  auto edge_free = [&](std::string_view text) {
    text = text.substr(0, op.cut);
    // Unlike in ends_free_of_white_space, an empty text fails: the neighbouring element would then
    // form the edge of the value.
    return !text.empty() && !has_white(at_start ? text.substr(0, 1) : text.substr(text.size() - 1));
  };
  switch (op.tag) {
    case ElementTag::kConst:
      return edge_free(op.text);
    case ElementTag::kInteger:
      return op.cut >= 1 && op.fill != ' ';  // a digit or a fill that is not a blank
    case ElementTag::kChoice:
      for (const VAL_DEF* value : op.choices) {
        if (!edge_free(value->text)) return false;
      }
      return !op.choices.empty();
    case ElementTag::kText:
      // At least one letter, and no white space anywhere.
      return op.kind != TextKind::kLiteral && op.cut >= 1 && free_of_white_space(op);
    default:
      return false;
  }
}

// The letter case, the literal and the pad text must be set before this call, since run_text
// writes them without casing them again. The letters point to constant tables, which the operation
// does not own.
void case_text(ElementOp& op) {
  using element_run::cased;
  op.letters = op.letter_case == 'U'   ? &element_run::kUpperLetters
               : op.letter_case == 'L' ? &element_run::kLowerLetters
                                       : &element_run::kLettersAsWritten;
  for (char& c : op.literal) c = cased(c, op.letter_case);
  for (char& c : op.text) c = cased(c, op.letter_case);
}

bool plain_characters(const ElementOp& op, bool blanks) {
  switch (op.tag) {
    case ElementTag::kConst:
      return plain(std::string_view(op.text).substr(0, op.cut), blanks);
    case ElementTag::kInteger:
      return blanks || op.fill != ' ';  // digits and letters, and the fill
    case ElementTag::kChoice:
      for (const VAL_DEF* value : op.choices) {
        if (!plain(std::string_view(value->text).substr(0, op.cut), blanks)) return false;
      }
      return true;
    case ElementTag::kText:
      return op.kind != TextKind::kFree && plain(op.text, blanks) &&
             (op.kind != TextKind::kLiteral || plain(op.literal, blanks));
    default:
      return false;
  }
}

namespace element_run {

// An element of a rarer type through its worker.
uint32_t run_worker(Synthor& s, const ElementOp& op, WorkFunction work, char* out) {
  // The text is shared by the workers' elements and overwritten by the next one, so the value is
  // copied out before returning.
  std::string& value = s.datatypes.scratch;
  if (!work(s, *op.params, kValue, op.request_length, value)) {
    // A failed element adds no characters, and the elements after it still run. The report takes
    // the type's number from 1, while op.use counts from 0.
    report_failed_value(s, op.use + 1);
    return 0;
  }
  uint32_t length = std::min<uint32_t>(static_cast<uint32_t>(value.size()), kMaxElementWrite);
  copy_bytes(out, value.data(), length);
  return length;
}

}  // namespace element_run

uint32_t run_element(Synthor& s, ElementOp& op, char* out) { return element_run::run_one(s, op, out); }

// The limit is applied after each element has written in full, hence the extra room at `out`: with
// 18 characters there and a limit of 20, an element of 10 writes up to 28 and the length becomes
// 20. Elements past the limit still run, so their draws and counters move on as usual.
uint32_t run_elements(Synthor& s, ElementOp* first, ElementOp* last, uint32_t limit, char* out) {
  return element_run::run_all(s, first, last, limit, out);
}

}  // namespace synthor
