#pragma once
// The record generator: every output file is opened, the records of each top-level database
// are made in execution order, each followed at once by its child groups, depth first, and
// every output is closed.
#include <cstdint>
#include <string_view>
#include <vector>

namespace synthor {

struct Synthor;
struct DB_DEF;
struct DB_ORDER_DEF;

// Gives every database and field of the schema its state for the records to come.
void start_run_state(Synthor& s);
// Writes the records of every database into its output file.
void generate_records(Synthor& s);
// One record of a top-level database.
void make_top_record(Synthor& s, const DB_DEF& db);
// The child groups below the record just made of a parent database: for every child database
// of its child list a group, each of its records followed by the groups below it.
void make_child_records(Synthor& s, const DB_DEF& parent);
// Fills, writes and counts one record whose key has been made.
void make_record(Synthor& s, const DB_DEF& db, std::string_view key);

}  // namespace synthor
