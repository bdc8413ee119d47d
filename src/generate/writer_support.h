#pragma once
// Small pieces that every output writer shares.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/format.h"
#include "core/tracked_files.h"
#include "generate/output_buffer.h"
#include "generate/output_types.h"
#include "schema/schema_state.h"

namespace synthor {

struct Synthor;

// No output file, or one whose stream is closed: a writer then writes nothing.
inline bool output_missing(const FILE_DEF* output) {
  return output == nullptr || output->stream == nullptr;
}

// What every writer answers before it writes: its name to kOutputName, "e1" to a request it
// does not know, "e3" without an open output; nullptr when it is to write the request.
inline const char* writer_answer(const char* name, const FILE_DEF* output, int request) {
  if (request == kOutputName) return name;
  if (request < kBeginRecord || request > kEndFile) return "e1";
  if (output_missing(output)) return "e3";
  return nullptr;
}

// The database of an output file, for a writer that describes its fields; a file opened
// without one ends the run as an internal error of `writer` (level 3).
const DB_DEF& output_database(Synthor& s, const OutputBuffer& out, std::string_view writer);

}  // namespace synthor
