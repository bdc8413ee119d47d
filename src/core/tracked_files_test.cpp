#include "run/tracked_files.h"

#include "fixture.h"
#include "report/status.h"
#include "run/errors.h"

namespace synthor::testing {
namespace {

class TrackedFilesTest : public SynthorTest {
 protected:
  void SetUp() override { start(); }
};

TEST_F(TrackedFilesTest, FailedCustomCloseIsReportedAndBlocksLaterCloses) {
  FILE_DEF& first = open_file(s, "A.DAT", "w", [](Stream& stream) {
    stream.close();
    return false;
  });
  FILE_DEF& second = open_file(s, "B.DAT", "w");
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
  EXPECT_EQ(2, ends([&] { open_file(s, "a.dat", "x"); }));
  EXPECT_EQ(std::vector<std::string>{"Unknown file operation: x on A.DAT"}, rows());
}

TEST_F(TrackedFilesTest, ModeOfMoreThanTenCharactersIsAnInternalError) {
  EXPECT_EQ(3, ends([&] { open_file(s, " a.dat ", "wwwwwwwwwww"); }));
  EXPECT_EQ((std::vector<std::string>{"File operation too long", "File : A.DAT", "MAX  : 10",
                                      "Found: 11 - 'wwwwwwwwwww'"}),
            rows());
}

TEST_F(TrackedFilesTest, OutputFileMayBeOpenedAgainAfterItIsClosed) {
  FILE_DEF& first = open_file(s, "A.DAT", "w");
  close_file(s, &first);
  open_file(s, "a.dat", "w");
  EXPECT_EQ(2u, s.files.files.size());
  EXPECT_EQ(2, ends([&] { open_file(s, "A.DAT", "w"); }));
  EXPECT_EQ(std::vector<std::string>{"File already open: A.DAT"}, rows());
}

// Each misuse of an open output file, on a fresh run.
TEST(TrackedFiles, MisusedRecordsAreReported) {
  struct Row {
    const char* what;
    std::function<void(Synthor&, FILE_DEF&)> misuse;
    std::vector<std::string> messages;
  };
  const char* kBanner = " * * * * * * * * *   I N T E R N A L    E R R O R  * * * * * * * * *";
  std::vector<Row> table = {
      {"read an output file", [](Synthor& s, FILE_DEF& f) { read_file(s, f); },
       {"Cannot read an OUTPUT file: C:\\WORK\\OUT.DAT"}},
      {"read a closed file",
       [](Synthor& s, FILE_DEF& f) {
         close_file(s, &f);
         read_file(s, f);
       },
       {kBanner, "Occurred in function: read_file()", "Trying to read file that is closed"}},
      {"reopen a file that is not paused", [](Synthor& s, FILE_DEF& f) { reopen_file(s, f); },
       {"Cannot reopen unpaused file: C:\\WORK\\OUT.DAT"}},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.what);
    TestHost host;
    Synthor s(host);
    start_up(s);
    FILE_DEF& file = open_file(s, "OUT.DAT", "w");
    int code = -1;
    try {
      row.misuse(s, file);
    } catch (const RunEnded& ended) {
      code = ended.exit_code;
    }
    EXPECT_EQ(2, code);
    EXPECT_EQ(row.messages, std::vector<std::string>(s.errors.rows.begin(),
                                                     s.errors.rows.begin() + used_error_rows(s)));
  }
}

TEST_F(TrackedFilesTest, UnknownRecordsAreInternalErrors) {
  FILE_DEF stranger;
  EXPECT_EQ(2, ends([&] { read_file(s, stranger); }));
  EXPECT_EQ("Trying to read file with unknown pointer", rows().back());
  s.errors = ErrorState{};
  EXPECT_EQ(2, ends([&] { close_file(s, &stranger); }));
  EXPECT_EQ("Trying to close file with unknown pointer", rows().back());
}

TEST_F(TrackedFilesTest, ReadingPastTheEndKeepsReturningFalse) {
  host.write_file("C:\\WORK\\T.DEF", "SYNTHOR VERSION 1.01\nlast line");
  FILE_DEF& file = open_file(s, "T.DEF", "r");
  file.line_buffer.clear();
  ASSERT_TRUE(read_file(s, file));
  EXPECT_EQ("LASTLINE", file.line_buffer);
  EXPECT_FALSE(read_file(s, file));
  EXPECT_FALSE(read_file(s, file));
  EXPECT_EQ(FileStatus::kEndOfFile, file.status);
  EXPECT_EQ("LASTLINE", file.line_buffer);
  EXPECT_EQ(2u, file.line_count);
}

TEST_F(TrackedFilesTest, CommandKeepsTheLineWhereItBegins) {
  host.write_file("C:\\WORK\\T.DEF",
                  "SYNTHOR VERSION 1.01\n\n\n\n\n\n\n\n\n@CHOICE, x, red;\n green;\n blue\n@END\n");
  s.status.settings[kFileName] = kCommandLine;
  FILE_DEF& file = open_file(s, "T.DEF", "r");
  ASSERT_TRUE(read_command(s, file));  // the version comment
  ASSERT_TRUE(read_command(s, file));
  EXPECT_EQ("@CHOICE,X,RED;GREEN;BLUE", s.run.command);
  EXPECT_EQ(10, file.command_start_line);
  EXPECT_EQ(13, file.next_command_start_line);
  EXPECT_EQ("     0> @* SYNTHOR version 1.01\n    10> @CHOICE,X,RED;GREEN;BLUE\n",
            host.captured_output());
}

TEST_F(TrackedFilesTest, FileUseReportPutsLongNamesOnTheirOwnLine) {
  std::string name43 = "C:\\WORK\\" + std::string(35, 'N');
  open_file(s, name43, "w");
  open_file(s, "SHORT.DAT", "w").line_count = 1234;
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
