#pragma once
// The commands that declare the schema: @DATABASE, the four @FIELD commands, @GENERATE and
// @ORDER.
#include <string>

namespace synthor {

struct Synthor;

void database_command(Synthor& s, const std::string& command);
void field_key_command(Synthor& s, const std::string& command);
void field_pf_key_command(Synthor& s, const std::string& command);
void field_sf_key_command(Synthor& s, const std::string& command);
void field_data_command(Synthor& s, const std::string& command);
void generate_command(Synthor& s, const std::string& command);
void order_command(Synthor& s, const std::string& command);

}  // namespace synthor
