#pragma once
// Database output files: each has a write buffer of its own, and a guard that stops the run
// before a record when the drive would keep less than its required free space. The guard
// counts the bytes written and asks the file system again only every few megabytes, or when
// the count says the minimum may be reached, so it stops before the same record as a check
// of the file system before every record would.
#include <string_view>

#include "core/context.h"
#include "core/file_state.h"
#include "generate/generate_state.h"
#include "generate/output_buffer.h"

namespace synthor {

// The bytes written between two questions to the file system about its free space.
inline constexpr uint64_t kFreeSpaceRecheckBytes = 4u << 20;

// Opens a database output file for writing: a tracked file (which checks the free space of
// its drive) with a write buffer that keeps the database whose records it will hold. Send
// begin file through write_output next.
FILE_DEF& open_output_file(Synthor& s, std::string_view name, const DB_DEF* database = nullptr);
// Hands what is buffered to the file and closes it; a failed write ends the run (level 2).
// Send end file through write_output first.
void close_output_file(Synthor& s, FILE_DEF& file);

// The buffer of an open output file; a file opened otherwise gets one on first use.
OutputBuffer& find_output_buffer(Synthor& s, FILE_DEF& file);
inline OutputBuffer& output_buffer(Synthor& s, FILE_DEF& file) {
  const OutputEntry& last = s.generate.last_output;
  if (last.file == &file && last.stream == file.stream) return *last.buffer;
  return find_output_buffer(s, file);
}

// Asks the file system and ends the run (level 2) when the drive is below its minimum.
void recheck_free_space(Synthor& s, FILE_DEF& file, OutputBuffer& buffer);
// Before each record.
inline void guard_free_space(Synthor& s, FILE_DEF& file, OutputBuffer& buffer) {
  const SpaceGuard& guard = *buffer.guard;
  if (guard.written > guard.allowance) recheck_free_space(s, file, buffer);
}

// Reports a failed write to the file, its reason and how far the file was cut back, and
// ends the run (level 2).
[[noreturn]] void output_write_failure(Synthor& s, FILE_DEF& file, OutputBuffer& buffer);
// After each record and after the title block: counts the bytes for the guard and reports a
// failed write.
inline void end_of_output(Synthor& s, FILE_DEF& file, OutputBuffer& buffer) {
  uint64_t position = buffer.position();
  buffer.guard->written += position - buffer.record_end;
  buffer.record_end = position;
  if (buffer.flush_each_record) buffer.flush();
  if (buffer.failed()) output_write_failure(s, file, buffer);
}

}  // namespace synthor
