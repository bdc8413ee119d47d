#include "datatypes/element_plan.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace synthor {
namespace {

// The multiply and shift give the remainder of every draw (0 to 32767) for the divisors a
// draw can be taken mod, and leave the draw as it is for the divisors that stand for spans
// wider than any draw.
TEST(DrawModuloTest, GivesTheRemainderOfEveryDrawOrTheDrawItself) {
  const uint32_t kDivisors[] = {1, 2, 3, 7, 10, 12, 100, 1000, 32766, 32767,   // a remainder
                                0, 32768, 32769, 65536, 1000000, 0xFFFFFFFF};  // the draw
  for (uint32_t divisor : kDivisors) {
    DrawModulo modulo = DrawModulo::of(divisor);
    bool remainder = divisor != 0 && divisor <= 0x7FFF;
    for (uint32_t r = 0; r <= 0x7FFF; ++r) {
      ASSERT_EQ(modulo.apply(r), remainder ? r % divisor : r) << "divisor " << divisor;
    }
  }
}

}  // namespace
}  // namespace synthor
