#pragma once
// The one way a run ends: end_run throws it after the reports, and only the driver's top
// routine catches it.

namespace synthor {

struct RunEnded {
  int exit_code;
};

}  // namespace synthor
