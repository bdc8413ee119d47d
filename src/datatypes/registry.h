#pragma once
// The field data types: a constant table of value generators reached through one request
// protocol, the parse of a field data specification into its elements, and the value and
// size of a whole specification.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/field_spec.h"
#include "datatypes/workers.h"

namespace synthor {

struct Synthor;

inline constexpr size_t kMaxElementValue = 255;
// The characters an element's value is cut at for a width: none for a negative width, and never
// more than an element keeps.
inline constexpr size_t value_cut(int width) {
  return width < 0 ? 0 : std::min(kMaxElementValue, static_cast<size_t>(width));
}
inline constexpr size_t kMaxSpecValue = 2047;
inline constexpr const char* kCheckMarker = "@@TYPE@CHECK@@";

// Positions in the table, counted from 1 as element kinds are.
enum FieldDataKind : int32_t {
  kChoiceType = 1,
  kCountType = 2,
  kCountSetType = 3,
  kDateTimeType = 4,
  kIntegerType = 5,
  kProjectType = 6,
  kTableType = 7,
  kTextType = 8,
};

struct FieldDataType;
// A request routine: answers one numbered request with a text that stays valid until the
// next request.
using RequestFunction = std::string_view (*)(Synthor& s, const FieldDataType& type,
                                             std::string_view params, int request, int length);

struct FieldDataType {
  const char* name;
  const char* description;
  const char* syntax;
  ParseFunction parse;
  WorkFunction work;
  RequestFunction request;
  PlanFunction plan = nullptr;
};

// The table in its order (CHOICE first).
std::span<const FieldDataType> field_data_types();

// The request routine that every type of the table has: name, syntax, the empty statistics
// line, the check marker, and check, value and size through the type's worker; "e1" for any
// other request. Keeps the current syntax message.
std::string_view standard_request(Synthor& s, const FieldDataType& type, std::string_view params,
                                  int request, int length);
// A request to the type at a position counted from 0.
std::string_view field_data_request(Synthor& s, int position, std::string_view params,
                                    int request, int length);

// The start-up check of the table; a type that breaks the protocol ends the run (level 3).
void check_field_data_types(Synthor& s);
void check_field_data_types(Synthor& s, std::span<const FieldDataType> table);

// Parses spec.text into its elements; outside TEST a fault ends the run.
void field_data_syntax(Synthor& s, FieldSpec& spec);
// The value of a specification, at most `length` (and 2047) characters, into `out`.
void specification_value(Synthor& s, const FieldSpec& spec, int32_t length, std::string& out);
// The size of a specification in a field of `field_size` (the sum of its element sizes, which
// may pass what 32 bits hold), or -1 after reporting.
int64_t specification_size(Synthor& s, FieldSpec& spec, int32_t field_size);

// Reports a value request of a type (at a position counted from 1) that failed, as the value
// of a specification reports it: a syntax error of the type's syntax.
void report_failed_value(Synthor& s, int32_t kind);

// The "Field Data Statistics" on the status channel.
void print_field_data_statistics(Synthor& s);
// The description of the type at a position counted from 0.
const char* field_data_description(int position);

}  // namespace synthor
