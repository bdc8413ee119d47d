/*
 * Gives COUNT and COUNTSET elements their values. A COUNT request steps its counter and then
 * writes the new value as a number or as a text of a list; a COUNTSET request steps its counters
 * with a carry between them and then joins their values with the fixed texts. Counters are kept in
 * the run's lists, so elements naming the same one share its position. The wrap flag in
 * s.datatypes takes the carry from count_value to work_countset and is overwritten by each step.
 */
#include "datatypes/count_type.h"

#include <algorithm>
#include <vector>

#include "core/context.h"
#include "core/errors.h"
#include "core/text.h"
#include "datatypes/datatype_state.h"
#include "datatypes/numeric_text.h"
#include "datatypes/element_plan.h"
#include "datatypes/registry.h"
#include "datatypes/workers.h"
#include "language/args.h"
#include "lists/choice_lists.h"
#include "lists/counters.h"

namespace synthor {
namespace {

struct CountParams final : ElementParams {
  bool size_given = false;
  int32_t size = 0;
  // Kept after parsing because the counter may still have to be looked up at a later request.
  std::string name;
  char type = 0;
  char fill = kNoFill;
  int32_t increment = 0;
  COUNT_DEF* counter = nullptr;  // looked up once found
  std::string text;              // the value of a request whose value is not wanted
};

// The two strings are working buffers kept between requests; they carry no value from one request
// to the next.
struct CountSetParams final : ElementParams {
  bool size_given = false;
  int32_t size = 0;
  COUNTSET_DEF* set = nullptr;
  bool increment = false;  // the action I
  std::string part;        // the value of one counter element
  std::string value;       // the set's value of a check or size request
};

std::unique_ptr<CountParams> parse_count_arguments(Synthor& s, std::string_view params) {
  std::vector<Argument> args = arguments("NtcCN");
  if (get_args(s, "COUNT", params, args, ';') < 0) return nullptr;
  auto parsed = std::make_unique<CountParams>();
  parsed->size_given = args[0].type != kArgNotGiven;
  parsed->size = args[0].number;
  parsed->name = std::move(args[1].text);
  parsed->type = args[2].character;
  // Without a fill argument kNoFill stays, and without an increment 0 stays, so such an element
  // repeats the counter's current value.
  if (args[3].type != kArgNotGiven) parsed->fill = args[3].character;
  if (args[4].type != kArgNotGiven) parsed->increment = args[4].number;
  return parsed;
}

COUNT_DEF* find_element_counter(Synthor& s, CountParams& params) {
  // A failed search is not remembered: the next call searches again and records the fault again.
  if (params.counter == nullptr) {
    params.counter = find_counter(s, params.name);
    if (params.counter == nullptr) add_error(s, "COUNT name not found: %s", params.name.c_str());
  }
  return params.counter;
}

// One COUNT request on parsed parameters: steps the counter by `increment`, sets the wrap
// flag and writes the current value, cut at `width`, into `out`. False after recording what
// is wrong.
bool count_value(Synthor& s, CountParams& params, int32_t increment, int width, std::string& out) {
  COUNT_DEF* counter = find_element_counter(s, params);
  if (counter == nullptr) return false;
  // The step comes before the value is written, so a counter at 5 with an increment of 1 gives 6
  // if its maximum allows. An increment of 0 clears the wrap flag.
  s.datatypes.wrap = step_counter(*counter, increment);
  switch (counter->kind) {
    case 'N':
      if (!numeric_text(s, counter->current, params.type, params.fill,
                        std::min(width, kWidestFill), out)) {
        return false;
      }
      break;
    case 'L':
      // A list counter counts from 1, so 1 gives the first value; its minimum and maximum must
      // stay within the list.
      out.assign(counter->list->values[static_cast<size_t>(counter->current - 1)].text);
      break;
    default:
      internal_error(s, "count_value");
      add_error(s, "Unknown COUNT type: %d", counter->kind);
      add_error(s, "        COUNT Name: %s", counter->name.c_str());
      end_run(s, kLevelInternal);
  }
  cut_value(out, kMaxElementValue, width);
  return true;
}

// The value of a counter element of a set, asked with length 1; the counter steps by its own
// increment only when `step` is set.
bool counter_part(Synthor& s, COUNTSET_VAL_DEF& element, bool step, std::string& out) {
  if (element.count == nullptr) return false;  // its arguments were refused when the set loaded
  // The cast needs an element made by check_counter_element or parse_count, which both build a
  // CountParams.
  auto& params = static_cast<CountParams&>(*element.count);
  int width = params.size_given ? params.size : 1;
  return count_value(s, params, step ? params.increment : 0, width, out);
}

// Makes the COUNT syntax text the current syntax message and puts the previous one back.
class CountSyntax {
 public:
  // The previous message is moved out here and moved back by the destructor, whichever way the
  // scope is left. Copying is ruled out because a second object would restore the message twice.
  explicit CountSyntax(Synthor& s) : s_(s), kept_(std::move(s.errors.syntax_message)) {
    s_.errors.syntax_message = field_data_types()[kCountType - 1].syntax;
  }
  ~CountSyntax() { s_.errors.syntax_message = std::move(kept_); }
  CountSyntax(const CountSyntax&) = delete;
  CountSyntax& operator=(const CountSyntax&) = delete;

 private:
  Synthor& s_;
  std::string kept_;
};

}  // namespace

// Steps in positions counted from the minimum and returns whether the step left the range. From 1
// to 12, a counter at 11 stepped by 3 has moved = 13 and position 1, so it becomes 2 and wraps.
// The maximum must not be below the minimum.
bool step_counter(COUNT_DEF& counter, int32_t increment) {
  // A step of 0 is a plain read: it reports no wrap, so no carry starts from it.
  if (increment == 0) return false;
  // The sums need 64 bits, as a counter over all 32-bit values has a range of 2^32.
  int64_t range = int64_t{counter.maximum} - counter.minimum + 1;
  int64_t moved = int64_t{counter.current} - counter.minimum + increment;
  int64_t position = moved % range;
  // The remainder of a negative number is negative or 0 in C++. Stepping a 1 to 12 counter back
  // from 1 gives -1, which becomes position 11 and so the value 12.
  if (position < 0) position += range;
  counter.current = static_cast<int32_t>(counter.minimum + position);
  // A step over several ranges still reports a single wrap: moved = 25 in a range of 12 carries
  // once.
  return moved < 0 || moved >= range;
}

// Returns null only when the arguments are refused. With an unknown counter the parameters are
// still returned, and find_element_counter searches again at the next request. The trial value is
// a full request, so it moves the counter by its increment.
std::unique_ptr<ElementParams> check_counter_element(Synthor& s, std::string_view params) {
  // Must stand before the parsing, so that faults found there are reported with the COUNT syntax.
  CountSyntax syntax(s);
  std::unique_ptr<CountParams> parsed = parse_count_arguments(s, params);
  if (parsed != nullptr && find_element_counter(s, *parsed) != nullptr) {
    count_value(s, *parsed, parsed->increment, static_cast<int>(kMaxElementValue), parsed->text);
  }
  return parsed;
}

// Unlike check_counter_element, an unknown counter refuses the element here, and no trial value is
// made.
std::unique_ptr<ElementParams> parse_count(Synthor& s, std::string_view params) {
  std::unique_ptr<CountParams> parsed = parse_count_arguments(s, params);
  if (parsed == nullptr || find_element_counter(s, *parsed) == nullptr) return nullptr;
  return parsed;
}

bool work_count(Synthor& s, ElementParams& params, int request, int length, std::string& out) {
  auto& count = static_cast<CountParams&>(params);
  int width = count.size_given ? count.size : length;
  // A size request reads the counter without moving it, while a check steps it just as a value
  // request does.
  int32_t increment = request == kSize ? 0 : count.increment;
  // A check or size request still builds the value, so that its faults are found, but in the
  // buffer of the parameters; out is left for the size answer.
  std::string& text = request == kValue ? out : count.text;
  if (!count_value(s, count, increment, width, text)) return false;
  if (request == kSize) size_answer(count.size_given, count.size, out);
  return true;
}

std::unique_ptr<ElementParams> parse_countset(Synthor& s, std::string_view params) {
  std::vector<Argument> args = arguments("NtC");
  if (get_args(s, "COUNTSET", params, args, ';') < 0) return nullptr;
  auto parsed = std::make_unique<CountSetParams>();
  parsed->size_given = args[0].type != kArgNotGiven;
  parsed->size = args[0].number;
  parsed->set = find_countset(s, args[1].text);
  if (parsed->set == nullptr) {
    add_error(s, "COUNTSET name not found: %s", args[1].text.c_str());
    return nullptr;
  }
  if (args[2].type != kArgNotGiven) {
    if (args[2].character != 'I') {
      add_error(s, "Unknown COUNTSET action: %c", args[2].character);
      return nullptr;
    }
    parsed->increment = true;
  }
  return parsed;
}

bool work_countset(Synthor& s, ElementParams& params, int request, int length, std::string& out) {
  auto& countset = static_cast<CountSetParams&>(params);
  COUNTSET_DEF& set = *countset.set;
  int width = countset.size_given ? countset.size : length;

  // Like an odometer: the counter written last steps, a wrap carries into the one before it.
  bool carry = countset.increment;
  for (size_t index : set.process_order) {
    if (!counter_part(s, set.elements[index], carry, countset.part)) return false;
    // Has to be read straight after the call, as the next counter overwrites the flag. A counter
    // that did not step reports no wrap, so the carry ends there.
    carry = s.datatypes.wrap;
  }

  std::string& value = request == kValue ? out : countset.value;
  value.clear();
  // The text needs a second pass: it follows the order of the elements, not process_order, and the
  // carries must be settled first. Nothing steps in this pass.
  for (COUNTSET_VAL_DEF& element : set.elements) {
    if (element.kind == 'C') {
      if (!counter_part(s, element, false, countset.part)) return false;
      append_text(value, countset.part, kMaxCountSetValue);
    } else {
      append_text(value, element.text, kMaxCountSetValue);
    }
  }
  cut_value(value, kMaxCountSetValue, width);
  if (request == kSize) size_answer(countset.size_given, countset.size, out);
  return true;
}

// The op keeps a pointer to the parameters rather than a copy, so they must live as long as it
// does. No value is made and no counter moves here.
void plan_count(Synthor&, ElementParams& params, int length, ElementOp& op) {
  op.tag = ElementTag::kCount;
  op.use = kCountType - 1;
  op.params = &params;
  op.request_length = length;
}

// As for plan_count, the parameters are borrowed; they hold the set and the working buffers.
void plan_countset(Synthor&, ElementParams& params, int length, ElementOp& op) {
  op.tag = ElementTag::kCountSet;
  op.use = kCountSetType - 1;
  op.params = &params;
  op.request_length = length;
}

}  // namespace synthor
