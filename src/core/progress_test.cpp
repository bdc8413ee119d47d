// The progress lines of the console: which are written, which are left out, and when.
#include "core/progress.h"

#include <gtest/gtest.h>

#include <string>

#include "core/context.h"
#include "core/status_state.h"
#include "fixture.h"

namespace synthor::testing {
namespace {

class ProgressTest : public SynthorTest {
 protected:
  void SetUp() override {
    start();
    s.status.progress_char = '*';
  }
  std::string console() const { return host.captured_error(); }
};

// The clock stands still: the first line is written at once, the others wait. Each newer line
// replaces the waiting ones that are no wider; the narrower ones after it wait on.
TEST_F(ProgressTest, ANewerLineAtLeastAsWideReplacesTheWaitingOnes) {
  show_records_left(s, 9);  // "%c %10s %10s\r": 23 wide, written at once
  EXPECT_EQ(console(), "*                     9\r");
  show_progress(s, true);   // "%c\r" with the next spinner character
  show_record_count(s, 17);  // 12 wide: replaces the spinner
  show_record_count(s, 34);  // replaces the 17
  show_progress(s, true);   // 1 wide: waits after it
  settle_progress(s);
  EXPECT_EQ(console(), "*                     9\r"
                       "\xB2         34\r"
                       "\xDB\r");
  // Nothing waits any more.
  settle_progress(s);
  EXPECT_EQ(console().size(), 23u + 1 + 13 + 2);
}

// A line that no newer one replaces within a tenth of a second is written: here every reading
// of the console's clock is 0.06 seconds after the one before it, so every second line is.
TEST_F(ProgressTest, ALineIsWrittenOnceATenthOfASecondHasPassed) {
  host.set_console_step(0.06);
  for (uint64_t left = 6; left > 0; --left) show_records_left(s, left);
  EXPECT_EQ(console(), "*                     6\r"
                       "*                     4\r"
                       "*                     2\r");
  settle_progress(s);
  EXPECT_EQ(console().substr(3 * 24), "*                     1\r");
}

// Before anything else reaches the console, on either stream, the waiting lines are written.
TEST_F(ProgressTest, OtherConsoleOutputComesAfterTheWaitingLines) {
  show_records_left(s, 2);
  show_records_left(s, 1);
  s.console_output().write("listing\n");
  EXPECT_EQ(host.captured_error(), "*                     2\r*                     1\r");
  EXPECT_EQ(host.captured_output(), "listing\n");
  show_file_progress(s, "C:\\WORK\\A.DAT");
  s.console_error().write("text\n");
  EXPECT_EQ(console().substr(48), "* C:\\WORK\\A.DAT" + std::string(62, ' ') + " \rtext\n");
}

// The formats of the lines as they are written.
TEST_F(ProgressTest, EachLineKeepsItsFormat) {
  host.set_console_step(1);  // every line is written
  show_databases_left(s, 3);
  show_record_count(s, 1234567);
  show_records_left(s, 12345);
  show_databases_left(s, 0);
  show_file_progress(s, "");
  const std::string blank10(10, ' ');
  EXPECT_EQ(console(),
            // "%c %10s %10s %3d \r": no count shown yet, an empty text, 3
            "* " + blank10 + " " + blank10 + " " + "  3" + " \r" +
                // "%c %10s\r"
                "* " + " 1,234,567" + "\r" +
                // "%c %10s %10s\r"
                "* " + " 1,234,567" + " " + "    12,345" + "\r" +
                "* " + " 1,234,567" + " " + blank10 + " " + "  0" + " \r" +
                // "%c %-75s \r" with an empty text
                "* " + std::string(75, ' ') + " \r");
}

}  // namespace
}  // namespace synthor::testing
