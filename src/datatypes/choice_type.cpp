/*
 * Gives a CHOICE element its values from a named list, in sequence, at random, at random with a
 * limit, or by repeating the current one. parse_choice turns the parameter text into a
 * ChoiceParams, work_choice selects a position and records it, and plan_choice lays the same
 * choice out in an ElementOp. The current position, the repeat counter and the use counters are
 * kept in the CHOICE_DEF, so elements that name the same list move each other on.
 */
#include <algorithm>

#include "core/context.h"
#include "core/errors.h"
#include "core/print.h"
#include "datatypes/element_plan.h"
#include "datatypes/registry.h"
#include "language/args.h"
#include "language/run_settings.h"
#include "lists/choice_lists.h"

namespace synthor {
namespace {

enum class ChoiceMode { kSequence, kRandom, kLimitedRandom, kCurrent };

// The list is pointed to, not owned, so it must outlive these parameters.
struct ChoiceParams : ElementParams {
  bool size_given = false;
  int32_t size = 0;
  CHOICE_DEF* list = nullptr;
  ChoiceMode mode = ChoiceMode::kSequence;
  int32_t limit = 1;  // repeats in sequence, uses per pass in limited random
};

// A fault that outside TEST ends the run with the file context; in TEST it is only recorded.
void choice_fault(Synthor& s, const std::string& message) {
  if (!s.test_mode()) show_file_context(s);
  add_error_message(s, message);
  if (!s.test_mode()) end_run(s, kLevelLoad);
}

size_t next_position(const CHOICE_DEF& list, size_t at) {
  return at + 1 < list.values.size() ? at + 1 : 0;
}

// The limited random walk: from after the first value, count m values used less than the
// limit. A whole pass (first value to last) of values used up sets every use counter to 0;
// the value that completed that pass is still passed over.
size_t limited_random(Synthor& s, CHOICE_DEF& list, int32_t limit) {
  size_t n = list.values.size();
  // The list must hold at least one value, as n divides here. With three unused values and m = 2
  // the walk visits positions 1, 2 and 0 and returns 0.
  size_t m = static_cast<size_t>(random_draw(s.settings)) % n;
  size_t at = 0;
  size_t skipped = 0;  // values passed over in the current pass
  for (;;) {
    at = next_position(list, at);
    // The walk starts in the middle of the list, so the values skipped before position 0 do not
    // make a whole pass and are not counted.
    if (at == 0) skipped = 0;
    if (list.values[at].number < limit) {
      if (m == 0) return at;
      --m;
    } else if (++skipped == n) {
      // This point is reached at the last position, so the next step wraps to 0 and clears skipped
      // too. As the limit is at least 1, the cleared counters let the walk end.
      for (VAL_DEF& value : list.values) value.number = 0;
    }
  }
}

// The selection step, with the side effects it has even for a check request.
size_t select(Synthor& s, ChoiceParams& p) {
  CHOICE_DEF& list = *p.list;
  size_t current = static_cast<size_t>(list.current);
  switch (p.mode) {
    case ChoiceMode::kSequence:
      // The comparison is not for equality because other elements of the list, with a higher limit
      // or another mode, may have raised the counter past this one's limit. With a limit of 2, a
      // counter of 1 stays and 2 moves on.
      if (list.repeat >= p.limit) {
        list.repeat = 0;
        return next_position(list, current);
      }
      return current;
    case ChoiceMode::kRandom:
      return static_cast<size_t>(random_draw(s.settings)) % list.values.size();
    case ChoiceMode::kLimitedRandom:
      return limited_random(s, list, p.limit);
    case ChoiceMode::kCurrent:
      // Takes back one use and one repeat, which work_choice adds again when it records, so a
      // value or size request leaves both counters as they were.
      --list.values[current].number;
      --list.repeat;
      return current;
  }
  return current;
}

}  // namespace

std::unique_ptr<ElementParams> parse_choice(Synthor& s, std::string_view params) {
  std::vector<Argument> args = arguments("NtCN");
  if (get_args(s, "CHOICE", params, args, ';') < 0) return nullptr;
  auto parsed = std::make_unique<ChoiceParams>();
  parsed->size_given = args[0].type != kArgNotGiven;
  parsed->size = args[0].number;
  bool mode_given = args[2].type != kArgNotGiven;
  bool count_given = args[3].type != kArgNotGiven;
  // A count without a mode is refused with no message of its own.
  if (!mode_given && count_given) return nullptr;
  char mode = mode_given ? args[2].character : 'S';
  switch (mode) {
    case 'S':
      parsed->mode = ChoiceMode::kSequence;
      parsed->limit = count_given ? args[3].number : 1;
      break;
    case 'R':
      parsed->mode = count_given ? ChoiceMode::kLimitedRandom : ChoiceMode::kRandom;
      parsed->limit = count_given ? args[3].number : 1;
      break;
    case 'C':
      // A count given with C is ignored: the limit stays 1 and passes the test below, even for a
      // count of 0.
      parsed->mode = ChoiceMode::kCurrent;
      break;
    default:
      return nullptr;
  }
  // The count is tested before the name is looked up, so when both are wrong the count is what
  // gets reported.
  if (parsed->limit < 1) {
    choice_fault(s, "Cannot have a CHOICE Sequence or Random count that is less that 1");
    return nullptr;
  }
  parsed->list = find_choice(s, args[1].text);
  if (parsed->list == nullptr) {
    choice_fault(s, format("Cannot find CHOICE name: %s", args[1].text.c_str()));
    return nullptr;
  }
  return parsed;
}

bool work_choice(Synthor& s, ElementParams& params, int request, int length, std::string& out) {
  ChoiceParams& p = static_cast<ChoiceParams&>(params);
  CHOICE_DEF& list = *p.list;
  // The selection comes before the test for a check, because a check must also use up its draw or
  // reset its counters.
  size_t candidate = select(s, p);
  if (request == kCheck) return true;

  ++list.repeat;
  list.current = static_cast<int32_t>(candidate);
  VAL_DEF& value = list.values[candidate];
  ++value.number;
  // A size request has recorded its selection by now, so a sequence continues after it.
  if (request == kSize) {
    size_answer(p.size_given, p.size, out);
    return true;
  }
  out.assign(value.text, 0, value_cut(p.size_given ? p.size : length));
  return true;
}

// The op gets pointers to the list's own values, so their use counters stay shared, and a cut copy
// of their texts in one buffer. Texts and value count are taken now; values added to the list
// later are not in the op.
void plan_choice(Synthor&, ElementParams& params, int length, ElementOp& op) {
  ChoiceParams& p = static_cast<ChoiceParams&>(params);
  op.tag = ElementTag::kChoice;
  op.use = kChoiceType - 1;
  op.cut = static_cast<uint16_t>(value_cut(p.size_given ? p.size : length));
  op.list = p.list;
  op.choices.clear();
  op.choice_bytes.clear();
  op.choice_starts.clear();
  op.choice_lengths.clear();
  for (VAL_DEF& value : p.list->values) {
    op.choices.push_back(&value);
    // This length hides the parameter of that name. It cannot exceed op.cut, so it fits 16 bits.
    uint16_t length = static_cast<uint16_t>(std::min<size_t>(value.text.size(), op.cut));
    // The start is noted before the text is appended. The padding counts towards the next start
    // but not towards the recorded length.
    op.choice_starts.push_back(static_cast<uint32_t>(op.choice_bytes.size()));
    op.choice_lengths.push_back(length);
    op.choice_bytes.append(value.text, 0, length);
    op.choice_bytes.append(kChoicePadding, '\0');
  }
  switch (p.mode) {
    case ChoiceMode::kSequence:
      op.step = ChoiceStep::kSequence;
      break;
    case ChoiceMode::kRandom:
      op.step = ChoiceStep::kRandom;
      break;
    case ChoiceMode::kLimitedRandom:
      op.step = ChoiceStep::kLimitedRandom;
      break;
    case ChoiceMode::kCurrent:
      op.step = ChoiceStep::kCurrent;
      break;
  }
  op.limit = p.limit;
  op.values = DrawModulo::of(static_cast<uint32_t>(p.list->values.size()));
}

}  // namespace synthor
