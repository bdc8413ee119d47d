#pragma once
// The File Use Report: every tracked file in opening order, with its lines, its direction and
// its state at the end.
#include "host/host.h"

namespace synthor {

struct Synthor;

// Writes the report and returns the number of lines written (none without a tracked file).
int file_use_report(Synthor& s, Stream& stream);

}  // namespace synthor
