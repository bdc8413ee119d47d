#pragma once
// The line of a record as the writer of its database's output type gives it, made from the
// views of the plan's output operations straight into the file's buffer. Each type has its
// own routine, so that the plain ones carry none of the registers of the others; the plainest
// lines, COMMA's and CSV's with every field as its view holds it, are made inline in the
// record's making.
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

// What an empty CSV value shows.
alignas(64) inline constexpr char kEmptyQuoted[kCopySlack] = {'"', '"'};

// The views of a plan's fields shown through views of their own: the value, or "" where it
// is empty.
inline void show_empty_fields(const DatabasePlan& p) {
  for (const DatabasePlan::ShownEmpty& field : p.shown_empty) {
    const View& value = *field.value;
    bool empty = value.length == 0;
    field.shown->data = empty ? kEmptyQuoted : value.data;
    field.shown->length = empty ? 2 : value.length;
  }
}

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

// The line of a plan whose fields are all written as their views hold them (`plain_line`):
// COMMA's, each view between double quotes and a comma between two, or CSV's, a comma between
// two views. `p.line` holds the bytes around the views.
inline char* render_plain_line(const DatabasePlan& p, char* at) {
  // The form in locals, which no byte written can change.
  const LineForm& form = p.line;
  uint32_t between;
  std::memcpy(&between, form.between, 4);
  uint32_t between_length = form.between_length;
  *at = '"';
  at += form.open;
  for (const OutputOp& op : p.output) {
    const char* data = op.view->data;
    uint32_t length = op.view->length;
    copy_field(at, data, length);
    std::memcpy(at + length, &between, 4);
    at += length + between_length;
  }
  // The separator after the last view (there is one at least) gives way to the line's end.
  at -= between_length;
  std::memcpy(at, form.end, 4);
  return at + form.end_length;
}

}  // namespace synthor
