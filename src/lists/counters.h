#pragma once
// Counters and counter sets.

namespace synthor {

struct Synthor;

// Sets every counter back to its initial value.
void reset_counters(Synthor& s);

}  // namespace synthor
