/*
 * Checks the date line of the titles against a clock set before start-up, with the lists that
 * start-up leaves current.
 */
#include "datatypes/date_commands.h"

#include "core/context.h"
#include "fixture.h"

namespace synthor::testing {
namespace {

using DateCommandsTest = SynthorTest;

TEST_F(DateCommandsTest, CreatedTextShowsTheStartUpDateAndTime) {
  host.set_clock(1709643909);  // 2024-03-05 13:05:09
  start();
  EXPECT_EQ(created_text(s), "Created 2024.03.05 at 13:05:09");
}

}  // namespace
}  // namespace synthor::testing
