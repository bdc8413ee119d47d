#pragma once
// State of the record generation that the rest of the run reads, and the state of the output
// writers.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"

namespace synthor {

struct FILE_DEF;
class OutputBuffer;

// One field of a record on its way to the output: its value and its width.
struct OutputField {
  int32_t width = 0;
  std::string_view text;
};

inline constexpr size_t kMaxFieldText = 512;

// An output file that write_output has given a buffer: valid while the file's stream is
// still `stream`.
struct OutputEntry {
  FILE_DEF* file = nullptr;
  Stream* stream = nullptr;
  OutputBuffer* buffer = nullptr;
};

// The free-space guard of the output files of one drive on one file system: the free space
// the file system gave when it was last asked, and the bytes written to those files since.
struct SpaceGuard {
  char drive = 0;
  uint64_t volume = 0;
  bool known = false;      // whether the file system gave its free space
  uint64_t minimum = 0;    // free space below which the run stops
  uint64_t free = 0;       // as last asked, less what was still buffered then
  uint64_t written = 0;    // bytes written since
  uint64_t allowance = 0;  // `written` may grow this far before the file system is asked again
};

struct GenerateState {
  uint32_t records_created = 0;
  // The last value of records_created shown on the console, grouped with commas.
  std::string progress_text;
  // The COMMA writer's flag: no field of the record has been written yet.
  bool first_field = true;

  std::vector<OutputEntry> outputs;
  OutputEntry last_output;                               // the entry used last
  std::vector<std::unique_ptr<Stream>> unowned_buffers;  // buffers of streams owned elsewhere
  std::vector<SpaceGuard> guards;
  // The fields of the record being written.
  std::vector<OutputField> record_fields;
};

}  // namespace synthor
