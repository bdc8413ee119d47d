/*
 * Both functions have empty bodies, so calling them writes nothing.
 */
#include "report/listings.h"

namespace synthor {

void print_listings(Synthor&) {}

void print_statistics(Synthor&, FILE_DEF&) {}

}  // namespace synthor
