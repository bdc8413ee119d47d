#include "lists/counters.h"

namespace synthor {

void reset_counters(Synthor&) {}

}  // namespace synthor
