#pragma once
// "Data Base Detail List": every database in definition order with its settings, then a block
// per field with its specification, link and condition.

namespace synthor {

struct Synthor;

void list_database_detail(Synthor& s);

}  // namespace synthor
