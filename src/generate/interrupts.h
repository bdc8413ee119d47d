#pragma once
// Interrupts while the records are made (Ctrl-C, kill): the host notes them, and the run asks
// before every record, so that it stops between two records and every output keeps whole
// records. A question to the host is all a record pays.
#include "core/context.h"

namespace synthor {

// Ends the run (level 2) with "Run interrupted by signal %d".
[[noreturn]] void end_interrupted_run(Synthor& s, int signal);

// Before every record, top-level or child. The record path passes the host's `flag` (its
// interrupt_flag()) where it has one, read without a call, which would cost a record the
// registers it holds.
inline void stop_if_interrupted(Synthor& s, const volatile std::sig_atomic_t* flag = nullptr) {
  int signal = flag != nullptr ? *flag : s.host.interrupted();
  if (signal != 0) [[unlikely]] end_interrupted_run(s, signal);
}

}  // namespace synthor
