#include "generate/generator.h"

namespace synthor {

void generate_records(Synthor&) {}

}  // namespace synthor
