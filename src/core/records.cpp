/*
 * Makes texts and list values, and turns both a refusal by the host and a std::bad_alloc into one
 * report that ends the run. Callers therefore get a finished object or no return at all, and need
 * no check for failure. Each allocation asks allocation_refused() first, under the name that the
 * report would give.
 */
#include "core/records.h"

#include "core/context.h"
#include "core/errors.h"
#include "host/cp437.h"

namespace synthor {

bool allocation_refused(Synthor& s, std::string_view kind) {
  return s.host.allocation_fails(kind);
}

namespace {

// The frame of the out-of-memory report, once the reserve is given up for the report.
void out_of_memory_frame(Synthor& s) {
  using namespace cp437;
  // This comes first because the report needs memory itself, beginning with the rule built next.
  s.errors.memory_reserve.reset();
  std::string rule(52, kDoubleHorizontal);
  add_error(s, "%c%s%c", kDoubleTopLeft, rule.c_str(), kDoubleTopRight);
  // 13 blanks, 25 characters of text and 14 blanks fill the 52 columns between the corners.
  add_error(s, "%c%13s%s%14s%c", kDoubleVertical, "", "O U T   O F   M E M O R Y", "",
            kDoubleVertical);
  add_error(s, "%c%s%c", kDoubleBottomLeft, rule.c_str(), kDoubleBottomRight);
}

}  // namespace

void out_of_memory(Synthor& s, std::string_view name, size_t size) {
  out_of_memory_frame(s);
  add_error(s, "Tried to allocate %s (%u)", std::string(name).c_str(),
            static_cast<unsigned>(size));
  end_run(s, kLevelRuntime);
}

void out_of_memory(Synthor& s) {
  out_of_memory_frame(s);
  add_error_message(s, "Tried to allocate MEMORY (size not known)");
  end_run(s, kLevelRuntime);
}

std::string get_text_line(Synthor& s, size_t size, const char* text) {
  if (size == 0 && text == nullptr) {
    internal_error(s, "get_text_line");
    add_error_message(s, "Neither size nor text specified");
    end_run(s, kLevelInternal);
  }
  if (size == 0) return copy_text(s, text);
  std::string out;
  if (allocation_refused(s, "TEXT")) out_of_memory(s, "TEXT", size + 1);
  try {
    out.reserve(size);
    if (text != nullptr) out = text;
  } catch (const std::bad_alloc&) {
    out_of_memory(s, "TEXT", size + 1);
  }
  return out;
}

std::string copy_text(Synthor& s, std::string_view text) {
  // Used for the report only: the length plus an end mark, at least 2, so "ABC" reports 4 and an
  // empty text 2.
  size_t request = std::max<size_t>(text.size() + 1, 2);
  if (allocation_refused(s, "TEXT")) out_of_memory(s, "TEXT", request);
  try {
    return std::string(text);
  } catch (const std::bad_alloc&) {
    out_of_memory(s, "TEXT", request);
  }
}

std::string labelled_record(std::string_view label, std::string_view record) {
  return std::string(label) + " - " + std::string(record);
}

VAL_DEF& append_value(Synthor& s, ValueList& list, std::string_view label,
                      std::string_view text) {
  std::string kind = labelled_record(label, "VAL_DEF");
  if (allocation_refused(s, kind)) out_of_memory(s, kind, sizeof(VAL_DEF));
  // The text is copied before the list is touched, so a failure here leaves the list as it was.
  std::string copy = copy_text(s, text);
  try {
    list.push_back(VAL_DEF{std::move(copy), 0});
  } catch (const std::bad_alloc&) {
    out_of_memory(s, kind, sizeof(VAL_DEF));
  }
  // The number starts at 0; a caller that needs another sets it through this reference, as
  // add_show_level() does.
  return list.back();
}

}  // namespace synthor
