#pragma once
// The checks of keys, links, sizes and conditions after loading.

namespace synthor {

struct Synthor;

void check_schema(Synthor& s);

}  // namespace synthor
