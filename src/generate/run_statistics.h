#pragma once
// "Data Base Statistics" after a run: the databases in the order their records were made, each
// with its records and the records in which each field had a value.

namespace synthor {

struct Synthor;
struct FILE_DEF;

// The statistics on a channel, its lines counted there.
void print_statistics(Synthor& s, FILE_DEF& channel);

}  // namespace synthor
