#pragma once
// The counter stepping shared by the COUNT and COUNTSET types, and the check of a counter
// element that a @COUNTSET command makes.
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/field_spec.h"

namespace synthor {

struct Synthor;
struct COUNT_DEF;

inline constexpr size_t kMaxCountSetValue = 512;

// Moves the current value `increment` places around the circle minimum, ..., maximum (a
// negative increment counts down), as that many unit steps would, at the cost of one. Returns
// whether it passed the maximum (counting down, the minimum) at least once.
bool step_counter(COUNT_DEF& counter, int32_t increment);

// The COUNT check request of a counter element of a @COUNTSET command: the counter steps by
// the element's increment. A counter that is not declared yet is recorded as not found and
// looked up again when the set is used. Returns the parsed parameters, or nullptr when the
// arguments are wrong (reported; outside TEST the run has ended).
std::unique_ptr<ElementParams> check_counter_element(Synthor& s, std::string_view params);

}  // namespace synthor
