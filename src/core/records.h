#pragma once
// Definition records and their allocation: every record and text is allocated through one
// discipline that reports a failure as "out of memory" naming what was being allocated.
#include <cstdint>
#include <deque>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "core/values.h"

namespace synthor {

struct Synthor;

// The out-of-memory report naming what could not be allocated; it ends the run (level 2).
[[noreturn]] void out_of_memory(Synthor& s, std::string_view name, size_t size);
// The report for an allocation that nothing names (a buffer, a text, a list growing).
[[noreturn]] void out_of_memory(Synthor& s);
// Whether the host refuses this allocation; the callers below report it.
bool allocation_refused(Synthor& s, std::string_view kind);

// A new zero-filled record of kind T; `kind` names it in the out-of-memory report.
template <typename T>
std::unique_ptr<T> allocate(Synthor& s, std::string_view kind) {
  if (!allocation_refused(s, kind)) {
    try {
      return std::make_unique<T>();
    } catch (const std::bad_alloc&) {
    }
  }
  out_of_memory(s, kind, sizeof(T));
}

// A new text: with size 0 a copy of `text`, else an empty text with room for `size`.
std::string get_text_line(Synthor& s, size_t size, const char* text);
// A copy of the text, as get_text_line with size 0.
std::string copy_text(Synthor& s, std::string_view text);
// Appends a copy of the text at the end of the list; `label` names the list.
VAL_DEF& append_value(Synthor& s, ValueList& list, std::string_view label, std::string_view text);
// The name that an out-of-memory report gives a record made for a label, such as
// "@CHOICE - VAL_DEF" or "key_data - DATA_DEF".
std::string labelled_record(std::string_view label, std::string_view record);

}  // namespace synthor
