/*
 * Exercises the in-memory controls of TestHost together with the real temporary folders behind its
 * drives. Most tests first arm a condition on the host, such as a failure for one name, a
 * free-space figure or a clock value, then act through the host or a Stream it opened and compare
 * results, file content or the event log. Conditions are armed before the call they affect, and
 * streams opened from a host are used while that host is alive. Names are DOS paths, which the
 * host maps to folders under its root.
 */
#include "host/test_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace synthor {
namespace {

using Events = std::vector<std::string>;

// Multiplies the three factors back into one byte count, so the tests don't depend on how the host
// divides a size into units and sectors.
uint64_t bytes(const DiskFree& free) {
  return free.units * free.sectors_per_unit * free.bytes_per_sector;
}

// A failure is injected for one full name only; other files behave as usual.
TEST(TestHostTest, OpenFailsOnDemand) {
  TestHost host;
  host.write_file("C:\\WORK\\A.DAT", "A\n");
  host.write_file("C:\\WORK\\B.DAT", "B\n");
  host.fail_open("C:\\WORK\\A.DAT");
  EXPECT_EQ(host.open_file("C:\\WORK\\A.DAT", "r"), nullptr);
  // A refused "w" must not empty the file, which is why the content is still "A\n" on the next
  // line.
  EXPECT_EQ(host.open_file("C:\\WORK\\A.DAT", "w"), nullptr);
  EXPECT_EQ(host.file_content("C:\\WORK\\A.DAT"), "A\n");
  std::unique_ptr<Stream> b = host.open_file("C:\\WORK\\B.DAT", "r");
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->close());
  // Attempts are logged even when they fail, and "w" is logged as "create". The write_file calls
  // used for setup leave no event.
  EXPECT_EQ(host.events(), (Events{"open r C:\\WORK\\A.DAT", "create C:\\WORK\\A.DAT",
                                   "open r C:\\WORK\\B.DAT", "close C:\\WORK\\B.DAT"}));
}

TEST(TestHostTest, CloseFailsOnDemandAfterClosing) {
  TestHost host;
  // The failure is armed by name before the file exists and takes effect on the stream opened
  // later.
  host.fail_close("C:\\WORK\\OUT.DAT");
  std::unique_ptr<Stream> out = host.open_file("C:\\WORK\\OUT.DAT", "w");
  ASSERT_NE(out, nullptr);
  out->write("X\n");
  // Only the result of the close is false: the bytes written before it are kept and the close is
  // logged as usual.
  EXPECT_FALSE(out->close());
  EXPECT_EQ(host.file_content("C:\\WORK\\OUT.DAT"), "X\n");
  EXPECT_EQ(host.events(), (Events{"create C:\\WORK\\OUT.DAT", "close C:\\WORK\\OUT.DAT"}));
}

TEST(TestHostTest, SeekFailsOnDemand) {
  TestHost host;
  host.write_file("C:\\WORK\\A.DAT", "A\n");
  host.write_file("C:\\WORK\\B.DAT", "B\n");
  // Armed for A alone, so the same seek on B shows that the failure does not spill over to other
  // streams.
  host.fail_seek("C:\\WORK\\A.DAT");
  std::unique_ptr<Stream> a = host.open_file("C:\\WORK\\A.DAT", "r");
  std::unique_ptr<Stream> b = host.open_file("C:\\WORK\\B.DAT", "r");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(a->seek(0));
  EXPECT_TRUE(b->seek(0));
}

TEST(TestHostTest, NthAllocationOfAKindFails) {
  TestHost host;
  // Counting is per kind and the failure happens once: the DPATH_DEF request does not advance the
  // TEXT count, the second TEXT request fails and the third succeeds.
  host.fail_allocation("TEXT", 2);
  EXPECT_FALSE(host.allocation_fails("DPATH_DEF"));
  EXPECT_FALSE(host.allocation_fails("TEXT"));
  EXPECT_TRUE(host.allocation_fails("TEXT"));
  EXPECT_FALSE(host.allocation_fails("TEXT"));
}

TEST(TestHostTest, FreeSpacePerDrive) {
  TestHost host;
  // Only D is given a figure; C and E keep the default of 4000000000 bytes.
  host.set_free_bytes('D', 1000);
  EXPECT_EQ(bytes(*host.free_space("C:\\WORK\\A.DAT")), 4000000000u);
  EXPECT_EQ(bytes(*host.free_space("D:\\A.DAT")), 1000u);
  EXPECT_EQ(bytes(*host.free_space("E:\\A.DAT")), 4000000000u);
}

TEST(TestHostTest, WriteFailsOnDemandOnceTheFileHoldsSomeBytes) {
  TestHost host;
  // The limit counts bytes in the file, not writes: "AB" makes 2 and passes, then "CDE" has room
  // for one more byte, leaving "ABC".
  host.fail_write("C:\\WORK\\OUT.DAT", 3);
  std::unique_ptr<Stream> out = host.open_file("C:\\WORK\\OUT.DAT", "w");
  std::unique_ptr<Stream> other = host.open_file("C:\\WORK\\OTHER.DAT", "w");
  ASSERT_NE(out, nullptr);
  ASSERT_NE(other, nullptr);
  out->write("AB");
  EXPECT_TRUE(out->flush());
  out->write("CDE");
  other->write("CDE");
  // write() returns nothing, so the failure shows at the flush, and it is still there at the
  // close.
  EXPECT_FALSE(out->flush());
  EXPECT_FALSE(out->close());
  EXPECT_TRUE(other->flush());
  EXPECT_TRUE(other->close());
  EXPECT_EQ(host.file_content("C:\\WORK\\OUT.DAT"), "ABC");
  EXPECT_EQ(host.file_content("C:\\WORK\\OTHER.DAT"), "CDE");
}

TEST(TestHostTest, WritesTakeFreeSpaceOnlyWhenAsked) {
  TestHost host;
  host.set_free_bytes('D', 1000);
  std::unique_ptr<Stream> out = host.open_file("D:\\OUT.DAT", "w");
  ASSERT_NE(out, nullptr);
  out->write(std::string(100, 'x'));
  EXPECT_EQ(bytes(*host.free_space("D:\\A.DAT")), 1000u);
  // Counting starts here and is not retroactive: the 100 bytes above stay uncharged, so 1000 - 300
  // gives 700, not 600.
  host.set_writes_use_space(true);
  out->write(std::string(300, 'x'));
  EXPECT_EQ(bytes(*host.free_space("D:\\A.DAT")), 700u);
  EXPECT_EQ(bytes(*out->free_space()), 700u);
  EXPECT_EQ(bytes(*host.free_space("C:\\A.DAT")), 4000000000u);
  // 800 bytes against 700 left: the free space stops at 0 instead of wrapping round below it.
  out->write(std::string(800, 'x'));
  EXPECT_EQ(bytes(*out->free_space()), 0u);
  EXPECT_NE(out->free_space()->volume, host.free_space("C:\\A.DAT")->volume);
}

TEST(TestHostTest, ConsoleCapturedApartAndInputInOrder) {
  TestHost host;
  host.standard_output().write("out");
  host.standard_error().write("err");
  EXPECT_EQ(host.captured_output(), "out");
  EXPECT_EQ(host.captured_error(), "err");

  host.add_console_input("FIRST");
  // An empty line is still a line: the read succeeds with "", and only the read after it returns
  // false because the input is used up.
  host.add_console_input("");
  std::string line;
  ASSERT_TRUE(host.read_console_line(line));
  EXPECT_EQ(line, "FIRST");
  ASSERT_TRUE(host.read_console_line(line));
  EXPECT_EQ(line, "");
  EXPECT_FALSE(host.read_console_line(line));

  EXPECT_FALSE(host.is_terminal(ConsoleStream::kError));
  host.set_terminal(ConsoleStream::kError, true);
  EXPECT_TRUE(host.is_terminal(ConsoleStream::kError));
  EXPECT_FALSE(host.is_terminal(ConsoleStream::kOutput));
}

// Drives are folders under one temporary directory that goes away with the host.
TEST(TestHostTest, DrivesAreTemporaryFolders) {
  // Declared outside the block so that the path can still be checked once the host is destroyed.
  std::string root;
  {
    TestHost host;
    root = host.root();
    EXPECT_EQ(host.working_directory(), "C:\\WORK");
    EXPECT_EQ(host.program_path(), "C:\\TOOLS\\SYNTHOR");
    host.write_file("IN\\A.DAT", "A\n");  // under the working directory
    EXPECT_EQ(host.posix_path("C:\\WORK\\IN\\A.DAT"), root + "/C/WORK/IN/A.DAT");
    EXPECT_TRUE(host.file_exists("C:\\WORK\\IN\\A.DAT"));
    // Parent steps stop at the root of the drive, so no DOS path climbs out of its folder into the
    // temporary root.
    EXPECT_EQ(host.posix_path("D:\\..\\..\\X"), root + "/D/X");

    // Creates the folder if need be and moves relative names to the new drive as well.
    host.set_working_directory("D:\\HOME");
    EXPECT_TRUE(std::filesystem::is_directory(root + "/D/HOME"));
    EXPECT_EQ(host.posix_path("A.DAT"), root + "/D/HOME/A.DAT");

    EXPECT_TRUE(host.remove_file("C:\\WORK\\IN\\A.DAT"));
    EXPECT_EQ(host.file_content("C:\\WORK\\IN\\A.DAT"), std::nullopt);
    EXPECT_EQ(host.events(), Events{"remove C:\\WORK\\IN\\A.DAT"});

    host.unmap_drive('E');
    EXPECT_EQ(host.open_file("E:\\A.DAT", "w"), nullptr);
  }
  EXPECT_FALSE(std::filesystem::exists(root));
}

TEST(TestHostTest, ClockStandsStill) {
  TestHost host;
  EXPECT_EQ(host.calendar_seconds(), 1767268800);
  host.set_clock(1709210096);
  EXPECT_EQ(host.calendar_seconds(), 1709210096);
  LocalTime t = host.local_time(1709210096);
  // The month counts from 0 but the day of the year from 1: month 1 is February, and its 29th is
  // day 31 + 29 = 60.
  EXPECT_EQ(
      (std::vector<int>{t.year, t.month, t.day, t.hour, t.minute, t.second, t.year_day, t.weekday}),
      (std::vector<int>{2024, 1, 29, 12, 34, 56, 60, 4}));
  // Readings are handed out in order and the last one repeats once the list is used up.
  host.set_steady_readings({1.0, 2.5});
  EXPECT_EQ(host.steady_seconds(), 1.0);
  EXPECT_EQ(host.steady_seconds(), 2.5);
  EXPECT_EQ(host.steady_seconds(), 2.5);
}

}  // namespace
}  // namespace synthor
