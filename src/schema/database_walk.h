#pragma once
// The walk of the ordered schema in the order its records are made: each top-level database
// in execution order, each followed at once by its child lists, depth first.
#include "schema/schema_state.h"

namespace synthor {

namespace walk_detail {

template <typename Visit>
void visit_children(const DB_DEF& db, int depth, Visit& visit) {
  for (const DB_ORDER_DEF& child : db.children) {
    visit(*child.db, depth);
    visit_children(*child.db, depth + 1, visit);
  }
}

}  // namespace walk_detail

// Calls visit(db, depth) for every database of the ordered schema, a database before its
// children and each child's own children before its next sibling; the depth is 0 for a
// top-level database, 1 for its children, and so on.
template <typename Visit>
void walk_databases(const SchemaState& schema, Visit&& visit) {
  for (const DB_DEF* top : schema.execution_order) {
    visit(*top, 0);
    walk_detail::visit_children(*top, 1, visit);
  }
}

}  // namespace synthor
