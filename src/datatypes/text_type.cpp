#include "datatypes/workers.h"

namespace synthor {

// Not built yet: every check, value and size request answers "e2".

std::unique_ptr<ElementParams> parse_text(Synthor&, std::string_view) { return nullptr; }

bool work_text(Synthor&, ElementParams&, int, int, std::string&) { return false; }

}  // namespace synthor
