#pragma once
// The listings after loading, in their order: each subsystem writes its own, and the status
// message settings choose which.

namespace synthor {

struct Synthor;

void print_listings(Synthor& s);

}  // namespace synthor
