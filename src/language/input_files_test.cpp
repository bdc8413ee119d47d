/*
 * Checks read_file and read_command on small files of a test host: misuse that ends the run,
 * reading at the end of a file, and the line numbers kept for commands. Faults are seen as an exit
 * code together with the stored error rows. Tests of file content open their file through
 * open_input, which runs the version check first, so they begin with the version comment as
 * look-ahead.
 */
#include "language/input_files.h"

#include <functional>

#include "core/context.h"
#include "core/errors.h"
#include "core/run_state.h"
#include "core/status.h"
#include "core/tracked_files.h"
#include "fixture.h"

namespace synthor::testing {
namespace {

// Opens a definition file of the working folder for reading, as the data path would find it.
FILE_DEF& open_input(Synthor& s, const std::string& name) {
  FILE_DEF& file = open_tracked_file(s, name, "C:\\WORK\\" + name, "r");
  begin_input_file(s, file);
  return file;
}

class InputFilesTest : public SynthorTest {
 protected:
  void SetUp() override { start(); }
};

// Each misuse of an open output file, on a fresh run.
TEST(InputFiles, MisusedRecordsAreReported) {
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
    FILE_DEF& file = open_tracked_file(s, "OUT.DAT", "C:\\WORK\\OUT.DAT", "w");
    // Stays -1 if nothing ends the run, so a misuse that goes unnoticed fails the comparison with
    // 2.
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

TEST_F(InputFilesTest, UnknownRecordIsAnInternalError) {
  // Never opened through open_tracked_file, so read_file does not find it among the tracked files.
  FILE_DEF stranger;
  EXPECT_EQ(2, ends([&] { read_file(s, stranger); }));
  EXPECT_EQ("Trying to read file with unknown pointer", rows().back());
}

TEST_F(InputFilesTest, ReadingPastTheEndKeepsReturningFalse) {
  host.write_file("C:\\WORK\\T.DEF", "SYNTHOR VERSION 1.01\nlast line");
  FILE_DEF& file = open_input(s, "T.DEF");
  file.line_buffer.clear();
  ASSERT_TRUE(read_file(s, file));
  EXPECT_EQ("LASTLINE", file.line_buffer);
  EXPECT_FALSE(read_file(s, file));
  EXPECT_FALSE(read_file(s, file));
  EXPECT_EQ(FileStatus::kEndOfFile, file.status);
  // Reaching the end leaves the last line in the buffer, which is why read_command clears it
  // before reading on.
  EXPECT_EQ("LASTLINE", file.line_buffer);
  // The version line and the last line; reads that meet the end are not counted.
  EXPECT_EQ(2u, file.line_count);
}

TEST_F(InputFilesTest, CommandKeepsTheLineWhereItBegins) {
  host.write_file("C:\\WORK\\T.DEF",
                  "SYNTHOR VERSION 1.01\n\n\n\n\n\n\n\n\n@CHOICE, x, red;\n green;\n blue\n@END\n");
  s.status.settings[kFileName] = kCommandLine;
  FILE_DEF& file = open_input(s, "T.DEF");
  ASSERT_TRUE(read_command(s, file));  // the version comment
  ASSERT_TRUE(read_command(s, file));
  EXPECT_EQ("@CHOICE,X,RED;GREEN;BLUE", s.run.command);
  EXPECT_EQ(10, file.command_start_line);
  EXPECT_EQ(13, file.next_command_start_line);
  EXPECT_EQ("     0> @* SYNTHOR version 1.01\n    10> @CHOICE,X,RED;GREEN;BLUE\n",
            host.captured_output());
}

}  // namespace
}  // namespace synthor::testing
