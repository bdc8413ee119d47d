/*
 * Checks PosixHost against the real process: its environment, clock, current folder, executable
 * path and signal actions. These belong to the whole process, so a test that changes one puts it
 * back, through ScopedEnv, the folder fixture's TearDown or a saved sigaction. The order matters
 * for the folder: the host reads it once, in its constructor, so the fixture changes it first.
 * Environment variables are read at each call instead.
 */
#include "host/posix_host.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/driver.h"
#include "core/context.h"
#include "core/run_state.h"
#include "language/settings_state.h"

namespace synthor {
namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    set(value);
  }
  ~ScopedEnv() { set(old_ ? old_->c_str() : nullptr); }
  // Calls tzset after each change, because localtime_r need not read TZ again by itself.
  void set(const char* value) {
    if (value == nullptr) {
      ::unsetenv(name_);
    } else {
      ::setenv(name_, value, 1);
    }
    ::tzset();
  }

 private:
  // The pointer is kept, not a copy of the name, so the name must outlive the object; a string
  // literal does.
  const char* name_;
  // A copy, since setenv may overwrite what getenv pointed to; empty when the variable was not
  // set, and then the destructor unsets it.
  std::optional<std::string> old_;
};

std::string text(const LocalTime& t) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d yday %d wday %d", t.year,
                t.month + 1, t.day, t.hour, t.minute, t.second, t.year_day, t.weekday);
  return buffer;
}

TEST(PosixHostTest, SourceDateEpochStandsForTheClock) {
  struct Case {
    const char* value;  // nullptr: not set
    int64_t expected;   // -1: the real clock
  };
  // In "12abc" the number ends before the end of the text, and "" holds no digits, so both fall
  // back to the real clock; "0" is a valid time.
  const Case cases[] = {
      {"1767268800", 1767268800}, {"0", 0}, {"12abc", -1}, {"", -1}, {nullptr, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(not set)");
    ScopedEnv epoch("SOURCE_DATE_EPOCH", c.value);
    PosixHost host("synthor");
    if (c.expected >= 0) {
      EXPECT_EQ(host.calendar_seconds(), c.expected);
    } else {
      // The real clock moves on during the test, so the reading is held between one taken before
      // and one taken after.
      int64_t before = ::time(nullptr);
      int64_t now = host.calendar_seconds();
      EXPECT_GE(now, before);
      EXPECT_LE(now, ::time(nullptr));
    }
  }
}

// The start-up clock and the first random seed both come from it.
TEST(PosixHostTest, SourceDateEpochFixesTheStartUpState) {
  ScopedEnv epoch("SOURCE_DATE_EPOCH", "1767268800");
  ScopedEnv tz("TZ", "UTC0");
  PosixHost host("synthor");
  Synthor s(host);
  start_up(s);
  EXPECT_EQ(s.run.start_time, 1767268800);
  EXPECT_EQ(s.settings.random_state, 1767268800u);
  // 1767268800 is noon UTC on 1 January 2026; the month counts from 0, the day of the year from 1.
  const StartupClock& c = s.run.clock;
  EXPECT_EQ((std::vector<int>{c.year, c.month, c.day, c.hour, c.minute, c.second, c.year_day}),
            (std::vector<int>{2026, 0, 1, 12, 0, 0, 1}));
}

TEST(PosixHostTest, LocalTimeFollowsTz) {
  // POSIX zone signs run westward: XST-2 is two hours ahead of UTC, and XST+13 is thirteen behind,
  // which turns 12:34 on the 29th into 23:34 on the 28th.
  const std::pair<const char*, const char*> cases[] = {
      {"UTC0", "2024-02-29 12:34:56 yday 60 wday 4"},
      {"XST-2", "2024-02-29 14:34:56 yday 60 wday 4"},
      {"XST+13", "2024-02-28 23:34:56 yday 59 wday 3"},
  };
  for (const auto& [zone, expected] : cases) {
    SCOPED_TRACE(zone);
    ScopedEnv tz("TZ", zone);
    PosixHost host("synthor");
    EXPECT_EQ(text(host.local_time(1709210096)), expected);
  }
}

TEST(PosixHostTest, DpathFromTheEnvironment) {
  {
    ScopedEnv dpath("DPATH", "D:\\DATA;C:\\WORK");
    EXPECT_EQ(PosixHost("synthor").dpath(), "D:\\DATA;C:\\WORK");
  }
  ScopedEnv dpath("DPATH", nullptr);
  EXPECT_EQ(PosixHost("synthor").dpath(), std::nullopt);
}

// Runs in a mixed-case folder and gives it back upper case, in drive-letter form, with C:
// on "/"; names in that form then reach the real files whatever their case.
class PosixHostFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "posix-host-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    // Resolves symbolic links in the temporary path, since getcwd reports the folder without them
    // and the names are compared as text.
    top_ = fs::canonical(pattern).string();
    folder_ = top_ + "/Run.Dir";
    fs::create_directory(folder_);
    std::ofstream(folder_ + "/Data.txt") << "x\n";
    old_cwd_ = fs::current_path();
    fs::current_path(folder_);
  }
  void TearDown() override {
    // Leaves the folder before it is deleted, so later tests do not run in one that is gone.
    fs::current_path(old_cwd_);
    std::error_code ignored;
    fs::remove_all(top_, ignored);
  }

  std::string top_;
  std::string folder_;
  fs::path old_cwd_;
};

TEST_F(PosixHostFolderTest, WorkingDirectoryInUpperCaseDriveForm) {
  PosixHost host("synthor");
  std::string expected = "C:";
  for (char c : folder_) expected += c == '/' ? '\\' : static_cast<char>(std::toupper(c));
  EXPECT_EQ(host.working_directory(), expected);

  EXPECT_TRUE(host.file_exists(expected + "\\DATA.TXT"));
  // A name without a folder is looked up in the working directory, the base path set by the
  // constructor.
  EXPECT_TRUE(host.file_exists("DATA.TXT"));
  EXPECT_FALSE(host.file_exists("D:" + expected.substr(2) + "\\DATA.TXT"));
  EXPECT_EQ(host.open_file("D:\\NEW.DAT", "w"), nullptr);

  std::unique_ptr<Stream> out = host.open_file(expected + "\\NEW.DAT", "w");
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(out->close());
  EXPECT_TRUE(fs::exists(folder_ + "/NEW.DAT"));
}

TEST(PosixHostProgramTest, ProgramPathInUpperCaseDriveForm) {
  PosixHost host("synthor");
  std::string program = host.program_path();
  EXPECT_EQ(program.rfind("C:\\", 0), 0u) << program;
  EXPECT_EQ(program.find('/'), std::string::npos) << program;
  EXPECT_TRUE(std::none_of(program.begin(), program.end(), [](char c) {
    return std::islower(static_cast<unsigned char>(c));
  })) << program;
  // "synthor" has no slash and is only the fallback; the path comes from /proc/self/exe, so the
  // test program's file must be named synthor_tests in some case.
  EXPECT_TRUE(program.ends_with("\\SYNTHOR_TESTS")) << program;
  EXPECT_TRUE(host.file_exists(program)) << program;
}

// While watched, an interrupt is noted instead of ending the process; one that the process
// ignored stays ignored; afterwards each does what it did before.
TEST(PosixHostInterruptTest, InterruptsAreNotedWhileWatched) {
  PosixHost host("synthor");
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction before {};
  // Must come before watch_interrupts, which looks at the action in force at that moment to decide
  // whether to leave a signal alone.
  ASSERT_EQ(::sigaction(SIGINT, &ignore, &before), 0);
  host.watch_interrupts(true);
  EXPECT_EQ(host.interrupted(), 0);
  ::raise(SIGINT);  // ignored before, so still ignored
  EXPECT_EQ(host.interrupted(), 0);
  ::raise(SIGTERM);
  // raise returns after the handler has run, so the number can be read at once. The handler is
  // reset by its first use: a second SIGTERM here would end the test program.
  EXPECT_EQ(host.interrupted(), SIGTERM);
  host.watch_interrupts(false);
  struct sigaction now {};
  ASSERT_EQ(::sigaction(SIGTERM, nullptr, &now), 0);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
  // One call does both: it puts back the action from before the test and reports the one it
  // replaces, which must still be SIG_IGN.
  ASSERT_EQ(::sigaction(SIGINT, &before, &now), 0);
  EXPECT_EQ(now.sa_handler, SIG_IGN);
}

}  // namespace
}  // namespace synthor
