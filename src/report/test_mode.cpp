#include "report/test_mode.h"

namespace synthor {

void run_test_mode(Synthor&) {}

}  // namespace synthor
