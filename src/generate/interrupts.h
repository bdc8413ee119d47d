#pragma once
// Interrupts while the records are made (Ctrl-C, kill): the host notes them, and the run asks
// before every record, so that it stops between two records and every output keeps whole
// records. A question to the host is all a record pays.
#include "core/context.h"

namespace synthor {

// Ends the run (level 2) with "Run interrupted by signal %d".
[[noreturn]] void end_interrupted_run(Synthor& s, int signal);

// Before every record, top-level or child.
inline void stop_if_interrupted(Synthor& s) {
  if (int signal = s.host.interrupted()) [[unlikely]] {
    end_interrupted_run(s, signal);
  }
}

// The same question, read from the host's `flag` (its interrupt_flag()) where it has one:
// without a call, which would cost a record the registers it holds.
inline void stop_if_interrupted(Synthor& s, const volatile std::sig_atomic_t* flag) {
  int signal = flag != nullptr ? *flag : s.host.interrupted();
  if (signal != 0) [[unlikely]] end_interrupted_run(s, signal);
}

}  // namespace synthor
