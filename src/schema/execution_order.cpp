#include "schema/execution_order.h"

namespace synthor {

void order_databases(Synthor&) {}

}  // namespace synthor
