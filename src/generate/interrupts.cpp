/*
 * Records the stopping signal, reports it as an error and ends the run.
 */
#include "generate/interrupts.h"

#include "core/errors.h"
#include "generate/generate_state.h"

namespace synthor {

void end_interrupted_run(Synthor& s, int signal) {
  s.generate.shard_workers.stopped_by = signal;
  add_error(s, "Run interrupted by signal %d", signal);
  // Must not return, since the header declares this function noreturn.
  end_run(s, kLevelRuntime);
}

}  // namespace synthor
