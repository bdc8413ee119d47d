#pragma once
// The output types that write database files, reached through one entry, write_output.
#include <cstdint>
#include <string>
#include <string_view>

namespace synthor {

struct Synthor;
struct FILE_DEF;

enum OutputRequest : int {
  kOutputName = 0,
  kBeginRecord = 1,
  kField = 2,
  kEndRecord = 3,
  kBeginFile = 4,
  kEndFile = 5,
};

// The index of the output type of that exact name; an unknown name ends the load (level 1).
int32_t find_output_type(Synthor& s, std::string_view name);
// The description of an output type; an index outside the table ends the run (level 3).
const char* output_type_text(Synthor& s, int32_t index);

// Sends one part of a database's output through its output type: the text of a field is cut
// or filled to exactly `width` characters.
void write_output(Synthor& s, int32_t type, FILE_DEF* output, int32_t width, int request,
                  std::string_view text);

// The start-up self-check of the output type table.
void check_output_types(Synthor& s);

}  // namespace synthor
