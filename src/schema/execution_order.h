#pragma once
// The order in which databases are made, so that every foreign key finds its parent: the
// top-level databases in execution order, each with its child databases hanging below it,
// the record counts of @GENERATE and the output orders of @ORDER.

namespace synthor {

struct Synthor;

// Works out the execution order, the dependency order and the child lists, gives every
// top-level database its record count, resolves the @ORDER commands and writes the
// listings the status settings ask for. Returns only when the order is complete.
void order_databases(Synthor& s);
// Makes the output order of every database named by @ORDER.
void resolve_orders(Synthor& s);

}  // namespace synthor
