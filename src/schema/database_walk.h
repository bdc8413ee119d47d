#pragma once
// The walk of the ordered schema in the order its records are made: each top-level database
// in execution order, each followed at once by its child lists, depth first.
#include <vector>

#include "schema/schema_state.h"

namespace synthor {

// Calls visit(db, depth) for every database of the ordered schema, a database before its
// children and each child's own children before its next sibling; the depth is 0 for a
// top-level database, 1 for its children, and so on. The path from the top-level database
// down is kept in a list, so a chain of any length takes no more stack than one of two.
template <typename Visit>
void walk_databases(const SchemaState& schema, Visit&& visit) {
  struct Step {
    const DB_DEF* db;
    size_t next_child;
  };
  std::vector<Step> path;
  for (const DB_DEF* top : schema.execution_order) {
    visit(*top, 0);
    path.push_back(Step{top, 0});
    while (!path.empty()) {
      Step& step = path.back();
      if (step.next_child == step.db->children.size()) {
        path.pop_back();
        continue;
      }
      const DB_DEF* child = step.db->children[step.next_child++].db;
      visit(*child, static_cast<int>(path.size()));
      path.push_back(Step{child, 0});
    }
  }
}

}  // namespace synthor
