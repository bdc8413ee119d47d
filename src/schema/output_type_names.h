#pragma once
// The output types a @DATABASE names, in the order of their table (COMMA first): an index into
// this list is what a database keeps. Their writers stand in generate/output_types, which
// takes each name and description from here.
#include <cstdint>
#include <string_view>

namespace synthor {

struct Synthor;

// Positions of the output types in their table.
enum OutputTypeIndex : int32_t {
  kCommaOutput = 0,
  kFixedOutput = 1,
  kCsvOutput = 2,
  kSqlOutput = 3,
};

struct OutputTypeName {
  const char* name;
  const char* description;
};

inline constexpr OutputTypeName kOutputTypeNames[] = {
    {"COMMA", "Comma Delimited"},
    {"FIXEDLENGTH", "Fixed Length"},
    {"CSV", "CSV (RFC 4180)"},
    {"SQL", "SQL Insert Statements"},
};

// The index of the output type of that exact name; an unknown name ends the load (level 1).
int32_t find_output_type(Synthor& s, std::string_view name);
// An index outside the table ends the run as an internal error (level 3).
void check_output_type_index(Synthor& s, int32_t index);
// The description of an output type; an index outside the table ends the run (level 3).
const char* output_type_text(Synthor& s, int32_t index);

}  // namespace synthor
