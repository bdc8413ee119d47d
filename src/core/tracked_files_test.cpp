/*
 * Exercises the opening, refusal, closing and reporting of tracked files in the working folder.
 * Files are mostly opened through open_work_file, which first asks tracked_file_name for the held
 * name and then passes it with a full path to open_tracked_file, the order an open needs. Faults
 * end the run, so a test wraps the failing call in ends, compares the level it gives and then
 * reads the recorded messages with rows.
 */
#include "core/file_use_report.h"
#include "core/tracked_files.h"

#include "core/errors.h"
#include "core/file_use_report.h"
#include "core/status.h"
#include "fixture.h"

namespace synthor::testing {
namespace {

// Opens a file of the working folder as the layers above do, once they have found it.
FILE_DEF& open_work_file(Synthor& s, std::string_view name, std::string_view mode,
                         CloseFunction close = nullptr) {
  // The held name is upper case, so "a.dat" and "A.DAT" lead to the same full name; the test of a
  // second open relies on this.
  std::string held = tracked_file_name(s, name, mode);
  return open_tracked_file(s, held, "C:\\WORK\\" + held, mode, std::move(close));
}

class TrackedFilesTest : public SynthorTest {
 protected:
  void SetUp() override { start(); }
};

TEST_F(TrackedFilesTest, FailedCustomCloseIsReportedAndBlocksLaterCloses) {
  // The stream itself is closed here, so the failure comes from the returned false alone.
  FILE_DEF& first = open_work_file(s, "A.DAT", "w", [](Stream& stream) {
    stream.close();
    return false;
  });
  // This file must be open before the failed close, so that the later close of all files has
  // something to leave open.
  FILE_DEF& second = open_work_file(s, "B.DAT", "w");
  EXPECT_EQ(2, ends([&] { close_file(s, &first); }));
  std::vector<std::string> stored = rows();
  stored.resize(3);
  EXPECT_EQ((std::vector<std::string>{"ERROR CLOSING OUTPUT FILE: C:\\WORK\\A.DAT", " ",
                                      "Custom CLOSE function"}),
            stored);
  EXPECT_EQ(FileStatus::kCloseAttempt, first.status);
  // Once a close has failed, nothing more is closed, so the exit path cannot loop.
  EXPECT_EQ(-1, ends([&] { close_file(s, nullptr); }));
  EXPECT_EQ(FileStatus::kOpen, second.status);
}

TEST_F(TrackedFilesTest, ModesOtherThanReadAndWriteAreRefused) {
  EXPECT_EQ(2, ends([&] { tracked_file_name(s, "a.dat", "x"); }));
  EXPECT_EQ(std::vector<std::string>{"Unknown file operation: x on A.DAT"}, rows());
}

TEST_F(TrackedFilesTest, ModeOfMoreThanTenCharactersIsAnInternalError) {
  // Eleven characters are one more than the mode may have. The name in the message is already
  // trimmed and in upper case.
  EXPECT_EQ(3, ends([&] { tracked_file_name(s, " a.dat ", "wwwwwwwwwww"); }));
  EXPECT_EQ((std::vector<std::string>{"File operation too long", "File : A.DAT", "MAX  : 10",
                                      "Found: 11 - 'wwwwwwwwwww'"}),
            rows());
}

TEST_F(TrackedFilesTest, OutputFileMayBeOpenedAgainAfterItIsClosed) {
  FILE_DEF& first = open_work_file(s, "A.DAT", "w");
  close_file(s, &first);
  open_work_file(s, "a.dat", "w");
  // Closing keeps the record, so the same name now has two: one closed and one open. The open one
  // causes the refusal below.
  EXPECT_EQ(2u, s.files.files.size());
  EXPECT_EQ(2, ends([&] { open_work_file(s, "A.DAT", "w"); }));
  EXPECT_EQ(std::vector<std::string>{"File already open: A.DAT"}, rows());
}

TEST_F(TrackedFilesTest, UnknownRecordsAreInternalErrors) {
  // This record never went through open_tracked_file, so the run does not list it.
  FILE_DEF stranger;
  EXPECT_EQ(2, ends([&] { close_file(s, &stranger); }));
  EXPECT_EQ("Trying to close file with unknown pointer", rows().back());
}

TEST_F(TrackedFilesTest, FileUseReportPutsLongNamesOnTheirOwnLine) {
  // The folder takes 8 characters and the N's 35, which makes 43, one more than the 42 of the name
  // column (17 for SHORT.DAT's full name and 25 blanks).
  std::string name43 = "C:\\WORK\\" + std::string(35, 'N');
  open_tracked_file(s, name43, name43, "w");
  open_work_file(s, "SHORT.DAT", "w").line_count = 1234;
  struct Capture : Stream {
    std::string text;
    void write(std::string_view bytes) override { text.append(bytes); }
    bool read_line(std::string&, size_t) override { return false; }
    int64_t tell() override { return 0; }
    bool seek(int64_t) override { return false; }
    bool close() override { return true; }
  } out;
  EXPECT_EQ(4 + 2 + 3 + 2, file_use_report(s, out));
  std::string bar = "\xB3";
  std::string expected_rows = "  1" + bar + name43 + "\n" + std::string(46, ' ') + bar +
                              "          0" + bar + "OUTPUT" + bar + "** OPEN **\n" + "  2" +
                              bar + "C:\\WORK\\SHORT.DAT" + std::string(25, ' ') + bar +
                              "      1,234" + bar + "OUTPUT" + bar + "** OPEN **\n";
  EXPECT_NE(out.text.find(expected_rows), std::string::npos) << out.text;
}

}  // namespace
}  // namespace synthor::testing
