#pragma once
// The output types that write database files.

namespace synthor {

struct Synthor;

// The start-up self-check of the output type table.
void check_output_types(Synthor& s);

}  // namespace synthor
