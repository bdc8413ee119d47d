#pragma once
// The commands that declare the schema: @DATABASE, the four @FIELD commands, @GENERATE and
// @ORDER.
#include <string>
#include <string_view>

namespace synthor {

struct Synthor;
struct SchemaState;
struct DB_DEF;
struct FIELD_DEF;

// The database of that exact name, or nullptr.
DB_DEF* find_database(SchemaState& schema, std::string_view name);
// The field of that exact name in definition order, or nullptr.
FIELD_DEF* find_field(const DB_DEF& db, std::string_view name);


void database_command(Synthor& s, const std::string& command);
void field_key_command(Synthor& s, const std::string& command);
void field_pf_key_command(Synthor& s, const std::string& command);
void field_sf_key_command(Synthor& s, const std::string& command);
void field_data_command(Synthor& s, const std::string& command);
void generate_command(Synthor& s, const std::string& command);
void order_command(Synthor& s, const std::string& command);

}  // namespace synthor
