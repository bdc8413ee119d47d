#pragma once
// The listings after loading and the database statistics after a run.

namespace synthor {

struct Synthor;
struct FILE_DEF;

// The listings that the status message settings ask for.
void print_listings(Synthor& s);
// The "Data Base Statistics" on a channel.
void print_statistics(Synthor& s, FILE_DEF& channel);

}  // namespace synthor
