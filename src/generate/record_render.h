#pragma once
// The line of a record as the writer of its database's output type gives it, made from the
// views of the plan's output operations straight into the file's buffer. Each type has its
// own routine, so that the plain ones carry none of the registers of the others.
#include <cstdint>

namespace synthor {

struct DatabasePlan;

// A record is rendered with room for this many bytes more than it can take, and every text a
// field shows has as many readable bytes after it (the scratch area's room for one element
// more, the key store's slack, kNoText): a field is copied by whole words of 16 bytes.
inline constexpr uint32_t kCopySlack = 64;

// What a pick shows before its database has a key.
alignas(64) inline constexpr char kNoText[kCopySlack] = {};

// Writes the record of the plan's views at `at` (room for the plan's max_record bytes) and
// returns the end of its line.
char* render_record(const DatabasePlan& p, char* at);

}  // namespace synthor
