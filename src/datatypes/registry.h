#pragma once
// The field data types and their request protocol.

namespace synthor {

struct Synthor;

// The start-up check of the field data type table.
void check_field_data_types(Synthor& s);
// The "Field Data Statistics" after a run.
void print_field_data_statistics(Synthor& s);

}  // namespace synthor
