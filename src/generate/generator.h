#pragma once
// The record generator.

namespace synthor {

struct Synthor;

// Writes the records of every database into its output file.
void generate_records(Synthor& s);

}  // namespace synthor
