#pragma once
// The listings of the value lists on the status channel, after loading.

namespace synthor {

struct Synthor;

// "Choice List": each choice list and its number of values.
void list_choices(Synthor& s);
// "Counter List": the counters, then the counter sets.
void list_counters(Synthor& s);
// "Table List": each table's file, name and number of values.
void list_tables(Synthor& s);

}  // namespace synthor
