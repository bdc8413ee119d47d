// The built program on a terminal (a pseudo-terminal): at the end of a run the screen holds
// the title and the closing lines, each on its own row and in the order the program writes
// them, and no progress line or spinner glyph is left behind. Files and pipes get the bytes
// the program writes, as the test host captures them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/driver.h"
#include "host/cp437.h"
#include "host/test_host.h"
#include "screen.h"
#include "render.h"
#include "subprocess.h"

namespace synthor::testing {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::string>;

// 1,000 people with two pets each: 3,000 records.
std::string definition(bool status_file) {
  return std::string("SYNTHOR VERSION 1.01\n@RANDOMSEED, 7\n") +
         (status_file ? "@STATUSFILE, run.sts\n" : "") +
         "@DATABASE, PERSON, person.dat, COMMA, REPLACE\n"
         "@FIELD KEY, ID, 6, KEYCOUNT\n"
         "@FIELD DATA, NAME, 100, 12, TEXT;;NAME;M\n"
         "@DATABASE, PET, pet.dat, COMMA, REPLACE\n"
         "@FIELD KEY, PET_NO, 6, KEYCOUNT\n"
         "@FIELD PF-KEY, OWNER, PERSON;ID, 2, 2, 100\n"
         "@FIELD DATA, KIND, 100, 8, TEXT;;ALPHA;U\n"
         "@GENERATE, PERSON, 1000\n";
}

// "/tmp/x" as the program names it: "C:\TMP\X".
std::string drive_form(const fs::path& path) {
  std::string out = "C:";
  for (char c : path.string()) {
    out += c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

// The rows of the screen after a run in `folder` on a terminal of `columns` columns.
Rows run_on_screen(const fs::path& folder, bool status_file, int columns) {
  write_bytes(folder / "DEF.DEF", definition(status_file));
  Outcome run = run_in_terminal(folder, {SYNTHOR_BINARY, "DEF.DEF"}, columns);
  EXPECT_EQ(run.exit_code, 0) << run.out;
  Rows rows = screen_rows(run.out, true, static_cast<size_t>(columns));
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

const std::string kSpinner[] = {cp437_to_utf8("\xB0"), cp437_to_utf8("\xB1"), cp437_to_utf8("\xB2"),
                                cp437_to_utf8("\xDB")};

// No row begins with a spinner glyph: every progress line has been blanked or covered.
void expect_no_progress_left(const Rows& rows) {
  for (const std::string& row : rows) {
    for (const std::string& glyph : kSpinner) {
      EXPECT_NE(row.rfind(glyph, 0), 0u) << "a progress line is left: " << row;
    }
  }
}

TEST(Terminal, TheScreenEndsWithTheClosingLinesInTheOrderTheyAreWritten) {
  TemporaryFolder root;
  Rows rows = run_on_screen(root.path(), false, 80);
  ASSERT_GE(rows.size(), 10u);
  expect_no_progress_left(rows);
  // The title, then an empty row where the spinner turned while the definition loaded.
  EXPECT_EQ(rows[0], "");
  EXPECT_NE(rows[2].find("Synthor - (version 1.01)"), std::string::npos);
  EXPECT_EQ(rows[4], "");
  EXPECT_NE(rows[6].find("Field Data Statistics"), std::string::npos);
  // "Records Created" and "Elapsed time" on standard output, "No errors detected" between
  // them on standard error.
  Rows end(rows.end() - 4, rows.end());
  EXPECT_EQ(end, (Rows{std::string(79, '-'), "3,000 Records Created", "No errors detected",
                       "Elapsed time: 0:00:00"}));
}

// With a status file the console gets only the closing lines: the file names of the progress
// lines are gone.
TEST(Terminal, WithAStatusFileOnlyTheClosingLinesFollowTheTitle) {
  TemporaryFolder root;
  Rows rows = run_on_screen(root.path(), true, 80);
  ASSERT_EQ(rows.size(), 10u) << ::testing::PrintToString(rows);
  expect_no_progress_left(rows);
  Rows after_title(rows.begin() + 4, rows.end());
  EXPECT_EQ(after_title[0], "");
  EXPECT_EQ(after_title[1], "Using STATUS file: " + drive_form(root.path()) + "\\RUN.STS");
  EXPECT_EQ(after_title[2], "3,000 Records Created");
  EXPECT_EQ(after_title[3], "No errors detected");
  EXPECT_EQ(after_title[4].rfind("Status Lines: ", 0), 0u) << after_title[4];
  EXPECT_EQ(after_title[5], "Elapsed time:    0:00:00");
}

// Progress lines wider than a narrow screen would run on into the next row; they are cut.
TEST(Terminal, ProgressLinesWiderThanTheScreenLeaveNoRowBehind) {
  TemporaryFolder root;
  fs::path folder = root.path() / "a_folder_whose_name_is_long_enough_to_pass_the_screen";
  fs::create_directory(folder);
  Rows rows = run_on_screen(folder, true, 40);
  expect_no_progress_left(rows);
  // The closing lines of standard output, filled with blanks, take two rows each here.
  std::erase(rows, "");
  ASSERT_GE(rows.size(), 4u);
  Rows end(rows.end() - 4, rows.end());
  EXPECT_EQ(end[0], "3,000 Records Created");
  EXPECT_EQ(end[1], "No errors detected");
  EXPECT_EQ(end[2].rfind("Status Lines: ", 0), 0u) << end[2];
  EXPECT_EQ(end[3], "Elapsed time:    0:00:00");
}

// Standard error in a file holds what the program writes, as the test host captures it: the
// terminal's blanks never reach a file. Which progress lines a run leaves out depends on its
// clock, so the two are compared as the screen would show them, each overwritten text gone.
TEST(Terminal, AFileGetsTheBytesTheProgramWrites) {
  TemporaryFolder root;
  write_bytes(root.path() / "DEF.DEF", definition(false));
  Outcome run = run_program(root.path(), {SYNTHOR_BINARY, "DEF.DEF"});
  ASSERT_EQ(run.exit_code, 0) << run.err;

  TestHost host;
  host.set_working_directory(drive_form(root.path()));
  host.write_file("DEF.DEF", definition(false));
  ASSERT_EQ(run_synthor(host, {"SYNTHOR", "DEF.DEF"}), 0);
  EXPECT_EQ(collapse_overwritten(run.err), collapse_overwritten(host.captured_error()));
  EXPECT_NE(run.err.find("\r"), std::string::npos);  // progress lines are there
}

}  // namespace
}  // namespace synthor::testing
