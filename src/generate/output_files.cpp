/*
 * Gives output files their write buffers and lets the files of one drive share a count of its free
 * space. A list of entries in the run's state ties a file and its stream to a buffer, and the
 * buffer points to its guard. When more bytes are written than the guard allows, the file system
 * is asked again, and the run stops only if space is still short after that guard's buffers are
 * flushed.
 */
#include "generate/output_files.h"
#include "paths/file_opening.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/errors.h"
#include "core/file_state.h"
#include "core/format.h"
#include "core/text.h"
#include "core/tracked_files.h"
#include "generate/generate_state.h"
#include "language/run_settings.h"

namespace synthor {
namespace {

// An entry goes stale once its file's stream is closed or replaced.
bool is_open(const OutputEntry& entry) { return entry.file->stream == entry.stream; }

char drive_letter(const FILE_DEF& file) {
  char drive = file.name.empty() ? 0 : upper_case(file.name[0]);
  return drive >= 'A' && drive <= 'Z' ? drive : 0;
}

// Takes the file system's answer as the new base of the guard. `pending` bytes were written
// but not yet handed on, so the free space does not show them yet.
void set_base(SpaceGuard& guard, const std::optional<DiskFree>& space, uint64_t pending) {
  guard.known = space.has_value();
  uint64_t free = guard.known ? free_bytes(*space) : 0;
  // Held at zero so that pending bytes beyond the free space cannot wrap the unsigned result.
  guard.free = free > pending ? free - pending : 0;
  guard.written = 0;
  if (guard.minimum == 0) {
    guard.allowance = std::numeric_limits<uint64_t>::max();  // the check always passes
  } else if (!guard.known) {
    guard.allowance = kFreeSpaceRecheckBytes;
  } else {
    // With a minimum of 2,097,152 and 2,097,652 free, the room is 500: a record may still start
    // after 500 bytes, when exactly the minimum is left, and byte 501 brings the recheck.
    uint64_t room = guard.free >= guard.minimum ? guard.free - guard.minimum : 0;
    guard.allowance = std::min(room, kFreeSpaceRecheckBytes);
  }
}

// Asks the file system through the file's stream.
void ask_free_space(Synthor& s, FILE_DEF& file, SpaceGuard& guard) {
  uint64_t pending = 0;
  for (const OutputEntry& entry : s.generate.outputs) {
    if (is_open(entry) && entry.buffer->guard == &guard) pending += entry.buffer->buffered();
  }
  guard.minimum = disk_free_minimum(s, file.name);
  set_base(guard, file.stream->free_space(), pending);
}

SpaceGuard* guard_for(Synthor& s, FILE_DEF& file, OutputBuffer& buffer) {
  std::optional<DiskFree> space = buffer.free_space();
  char drive = drive_letter(file);
  uint64_t volume = space ? space->volume : 0;
  for (SpaceGuard& guard : s.generate.guards) {
    // A guard already in use keeps its count; the fresh answer serves only to find the volume.
    if (guard.drive == drive && guard.volume == volume) return &guard;
  }
  SpaceGuard& guard = s.generate.guards.emplace_back();
  guard.drive = drive;
  guard.volume = volume;
  guard.minimum = disk_free_minimum(s, file.name);
  set_base(guard, space, 0);
  return &guard;
}

}  // namespace

FILE_DEF& open_output_file(Synthor& s, std::string_view name, const DB_DEF* database) {
  FILE_DEF& file = create_output_file(s, name);
  output_buffer(s, file).database = database;
  return file;
}

void close_output_file(Synthor& s, FILE_DEF& file) {
  if (file.stream != nullptr) {
    // Flushing before close_file lets a failure be reported with its reason and the cut, not just
    // as a failed close.
    OutputBuffer& buffer = output_buffer(s, file);
    if (!buffer.flush()) output_write_failure(s, file, buffer);
  }
  close_file(s, &file);
}

OutputBuffer& find_output_buffer(Synthor& s, FILE_DEF& file) {
  GenerateState& g = s.generate;
  for (const OutputEntry& entry : g.outputs) {
    if (entry.file == &file && entry.stream == file.stream) {
      g.last_output = entry;
      return *entry.buffer;
    }
  }
  // Stale entries are dropped by comparing pointers alone, since their buffers may be gone with
  // the streams.
  std::erase_if(g.outputs, [](const OutputEntry& entry) { return !is_open(entry); });

  OutputEntry entry{&file, nullptr, nullptr};
  if (file.owned != nullptr && file.stream == file.owned.get()) {
    // The buffer takes the place of the file's stream, so every close hands it on first.
    auto buffer = std::make_unique<OutputBuffer>(std::move(file.owned));
    entry.buffer = buffer.get();
    file.owned = std::move(buffer);
    file.stream = entry.buffer;
  } else {
    auto buffer = std::make_unique<OutputBuffer>(*file.stream);
    // Closing this file does not reach the buffer, so nothing may stay in it after a record.
    buffer->flush_each_record = true;
    entry.buffer = buffer.get();
    g.unowned_buffers.push_back(std::move(buffer));
  }
  // Read after the swap above: for an owned stream this must be the buffer itself, or the entry
  // would look stale at once.
  entry.stream = file.stream;
  entry.buffer->lines = &file.line_count;
  entry.buffer->guard = guard_for(s, file, *entry.buffer);
  g.outputs.push_back(entry);
  g.last_output = entry;
  return *entry.buffer;
}

void recheck_free_space(Synthor& s, FILE_DEF& file, OutputBuffer& buffer) {
  SpaceGuard& guard = *buffer.guard;
  ask_free_space(s, file, guard);
  // An unknown answer lets the run go on with the fresh allowance from set_base.
  if (!guard.known || guard.free >= guard.minimum) return;
  // The count says the minimum is reached: hand everything on and let the file system say.
  for (const OutputEntry& entry : s.generate.outputs) {
    if (!is_open(entry) || entry.buffer->guard != &guard) continue;
    if (!entry.buffer->flush()) output_write_failure(s, *entry.file, *entry.buffer);
  }
  ask_free_space(s, file, guard);
  if (guard.known && guard.free < guard.minimum) disk_free_failure(s, file, guard.free);
}

void output_write_failure(Synthor& s, FILE_DEF& file, OutputBuffer& buffer) {
  // Marked first because end_run closes the files, and the same failure would be reported again
  // there.
  buffer.mark_reported();
  add_error(s, "ERROR WRITING OUTPUT FILE: %s", file.name.c_str());
  if (int code = buffer.failure_code()) add_error(s, "Reason: %s", std::strerror(code));
  if (buffer.cut()) {
    file.line_count = buffer.whole_lines();
    add_error(s, "Cut back to its last whole record: %s bytes",
              comma_number(buffer.whole_bytes()).c_str());
  }
  end_run(s, kLevelRuntime);
}

}  // namespace synthor
