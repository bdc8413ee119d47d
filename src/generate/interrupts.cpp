#include "generate/interrupts.h"

#include "core/errors.h"

namespace synthor {

void end_interrupted_run(Synthor& s, int signal) {
  add_error(s, "Run interrupted by signal %d", signal);
  end_run(s, kLevelRuntime);
}

}  // namespace synthor
