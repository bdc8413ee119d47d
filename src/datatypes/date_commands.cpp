#include "datatypes/date_commands.h"

#include "run/synthor.h"

namespace synthor {

void date_command(Synthor&, const std::string&) {}
void time_command(Synthor&, const std::string&) {}

}  // namespace synthor
