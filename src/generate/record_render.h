#pragma once
// The line of a record as the writer of its database's output type gives it, made from the
// views of the plan's output operations straight into the file's buffer. Each type has its
// own routine, so that the plain ones carry none of the registers of the others; the plainest
// line of all, COMMA with every field as its view holds it, is made inline in the record's
// making.
#include <cstdint>
#include <cstring>

#include "core/byte_copy.h"
#include "generate/record_plan.h"

namespace synthor {

// A record is rendered with room for this many bytes more than it can take, and every text a
// field shows has as many readable bytes after it (the scratch area's room for one element
// more, the key store's slack, kNoText): a field is copied by whole words of 16 bytes.
inline constexpr uint32_t kCopySlack = 64;

// What a pick shows before its database has a key.
alignas(64) inline constexpr char kNoText[kCopySlack] = {};

// Writes the record of the plan's views at `at` (room for the plan's max_record bytes) and
// returns the end of its line.
char* render_record(const DatabasePlan& p, char* at);

// A field's bytes, by one or two moves of 16 bytes (the bytes after it are written over by
// what follows it in the record).
inline void copy_field(char* to, const char* from, size_t count) {
  std::memcpy(to, from, 16);
  if (count > 16) [[unlikely]] {
    std::memcpy(to + 16, from + 16, 16);
    if (count > 32) copy_long(to + 32, from + 32, count - 32);
  }
}

// The COMMA line of a plan whose fields are all written as their views hold them
// (`output_as_is`): each view between double quotes, a comma between two.
inline char* render_comma_as_is(const DatabasePlan& p, char* at) {
  char* start = at;
  for (const OutputOp& op : p.output) {
    // Read before the first byte is written: a byte written could be the view's, for all
    // the compiler knows.
    const char* data = op.view->data;
    uint32_t length = op.view->length;
    *at++ = '"';
    copy_field(at, data, length);
    at += length;
    std::memcpy(at, "\",", 2);
    at += 2;
  }
  if (at != start) --at;  // no comma after the last field
  *at++ = '\n';
  return at;
}

}  // namespace synthor
