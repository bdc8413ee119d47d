#include "schema/validation.h"

namespace synthor {

void check_schema(Synthor&) {}

}  // namespace synthor
