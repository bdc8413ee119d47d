#include "generate/output_types.h"

namespace synthor {

void check_output_types(Synthor&) {}

}  // namespace synthor
