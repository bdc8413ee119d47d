#pragma once
// The two listings of the ordered schema on the status channel: every database with its
// fields, and the order in which the databases are made.

namespace synthor {

struct Synthor;

// "Data Base Details": a block per database, children below their parent, marked with one
// ">" per level.
void list_database_details(Synthor& s);
// "Data Base Relationship / Execution Order": the databases numbered in the order their
// records are made, each level of children indented three more columns.
void list_execution_order(Synthor& s);

}  // namespace synthor
