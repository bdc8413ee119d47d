#include "datatypes/registry.h"

namespace synthor {

void check_field_data_types(Synthor&) {}

void print_field_data_statistics(Synthor&) {}

}  // namespace synthor
