#pragma once
// The order in which databases are made, so that every foreign key finds its parent.

namespace synthor {

struct Synthor;

void order_databases(Synthor& s);

}  // namespace synthor
