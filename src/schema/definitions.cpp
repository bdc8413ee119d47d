#include "schema/definitions.h"

#include "run/synthor.h"

namespace synthor {

void database_command(Synthor&, const std::string&) {}
void field_key_command(Synthor&, const std::string&) {}
void field_pf_key_command(Synthor&, const std::string&) {}
void field_sf_key_command(Synthor&, const std::string&) {}
void field_data_command(Synthor&, const std::string&) {}
void generate_command(Synthor&, const std::string&) {}
void order_command(Synthor&, const std::string&) {}

}  // namespace synthor
