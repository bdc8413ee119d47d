#include "datatypes/workers.h"

namespace synthor {

// Not built yet: every check, value and size request answers "e2".

std::unique_ptr<ElementParams> parse_count(Synthor&, std::string_view) { return nullptr; }

bool work_count(Synthor&, ElementParams&, int, int, std::string&) { return false; }

std::unique_ptr<ElementParams> parse_countset(Synthor&, std::string_view) { return nullptr; }

bool work_countset(Synthor&, ElementParams&, int, int, std::string&) { return false; }

}  // namespace synthor
