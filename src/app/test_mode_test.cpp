// The test configuration mode seen from the console and the status channel.
#include "app/test_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "core/file_state.h"
#include "core/run_state.h"
#include "fixture.h"
#include "language/macros.h"

namespace synthor {
namespace {

const std::string kRule(77, '-');
const std::string kTop = "\xDA" + std::string(77, '\xC4') + "\xBF";
const std::string kBottom = "\xC0" + std::string(77, '\xC4') + "\xD9";

std::string row(const std::string& text) {
  return "\xB3 " + text + std::string(75 - text.size(), ' ') + " \xB3";
}

class TestModeTest : public testing::SynthorTest {
 protected:
  void SetUp() override {
    start();
    s.run.active_mode = kModeTest;
  }
  // Runs test mode on the console lines; the exit code if it ended the run, else -1.
  int session(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) host.add_console_input(line);
    return ends([&] { run_test_mode(s); });
  }
};

TEST_F(TestModeTest, MessagesLeftFromLoadingShowAfterTheFirstEntry) {
  add_error_message(s, "Left over from loading");
  ASSERT_EQ(session({"\"a\"", "\"a\""}), -1);

  EXPECT_EQ(host.captured_error(),
            "\n\n" + kRule + "\nEnter FIELD TYPE:    1\n" +
            "\n" + kTop + "\n" + row("Left over from loading") + "\n" + kBottom + "\n" +
            "\nEnter FIELD TYPE:    2\n" +
            "\n\"a\"\n" +
            "\nEnter FIELD TYPE:    3\n");
  EXPECT_EQ(host.captured_output(),
            "\n\n" + kRule + "\n" +
            "Test Configuration - Commands and results follow....\n" +
            "Entered: \"\"a\"\"\n Result: \"\"a\"\"\n" +
            "\n" + kTop + "\n" + row("Left over from loading") + "\n" + kBottom + "\n\f" +
            "Entered: \"\"a\"\"\n Result: \"\"a\"\"\n   Data: \"a\"\n\n");
  // 4 for the head, 2 + 4 for the first entry, 2 + 2 for the second.
  EXPECT_EQ(s.files.status_channel->line_count, 14u);
  EXPECT_EQ(used_error_rows(s), 0);
}

// Whatever is typed, the session goes on: the next entry gets its value.
TEST_F(TestModeTest, NoTypedEntryEndsTheRun) {
  set_macro(s, "BIG", std::string(5000, 'x'));
  const char* const kEntries[] = {
      "<nosuch>", "a<b",   "<BIG><BIG>", "\"abc",        "abc\"",        "\"a\"++\"b\"",
      "+",        ";",     "\"\"",       "\"a\"x",       "nosuch;1;2;3", "integer;;1;9;n",
      "choice",   "text;", "@*",         "<LINENUMBER>",
  };
  for (const char* entry : kEntries) {
    host.add_console_input(entry);
    host.add_console_input("\"ok\"");
  }
  ASSERT_EQ(ends([&] { run_test_mode(s); }), -1);
  const std::string& console = host.captured_error();
  size_t values = 0;
  for (size_t at = console.find("\n\"ok\"\n"); at != std::string::npos;
       at = console.find("\n\"ok\"\n", at + 1)) {
    ++values;
  }
  EXPECT_EQ(values, std::size(kEntries));
  EXPECT_NE(console.find("Enter FIELD TYPE:   33\n"), std::string::npos);
}

}  // namespace
}  // namespace synthor
