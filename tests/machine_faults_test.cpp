// The built program on a hostile machine: standard streams closed or full, a file that
// outgrows its limit, links and named pipes at output names, a second run writing the same
// files, and interrupts. Each runs the real binary in a temporary folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "subprocess.h"

namespace synthor::testing {
namespace {

namespace fs = std::filesystem;

// The program title block and the empty line that begin a COMMA file.
std::string title_block() {
  std::string rule(77, '\xC4');
  return "\n\xD6" + rule + "\xB7\n\xBA" + std::string(26, ' ') + "Synthor - (version 1.01)" +
         std::string(27, ' ') + "\xBA\n\xD3" + rule + "\xBD\n\n";
}

// "/tmp/x" as the program names it: "C:\TMP\X".
std::string drive_form(const fs::path& path) {
  std::string out = "C:";
  for (char c : path.string()) {
    out += c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

// 1234567 as "1,234,567".
std::string grouped(size_t number) {
  std::string digits = std::to_string(number);
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A database A of `records` records, each `"key","ABCDEFGHIJKLMNOPQRST"`, into A.DAT.
std::string database_a(const std::string& records, const std::string& action = "REPLACE") {
  return "@DATABASE, A, A.DAT, COMMA, " + action +
         "\n@FIELD KEY, K, 9, KEYCOUNT\n@FIELD DATA, X, 100, 20, \"ABCDEFGHIJKLMNOPQRST\"\n"
         "@GENERATE, A, " +
         records + "\n";
}

std::string definition(const std::string& commands) { return "SYNTHOR VERSION 1.01\n" + commands; }

// Checks that the file of database_a holds the title block and then whole records with the keys
// 1, 2, 3, ... and returns their number.
size_t whole_records(const std::string& content) {
  std::string title = title_block();
  EXPECT_EQ(title, content.substr(0, title.size()));
  size_t count = 0;
  size_t at = title.size();
  while (at < content.size()) {
    std::string line = "\"" + std::to_string(count + 1) + "\",\"ABCDEFGHIJKLMNOPQRST\"\n";
    if (content.compare(at, line.size(), line) != 0) {
      ADD_FAILURE() << "record " << count + 1
                    << " is not whole: " << content.substr(at, line.size());
      break;
    }
    at += line.size();
    ++count;
  }
  return count;
}

// Keeps a run that would not stop from filling the disk.
void limit_file_size(rlim_t bytes) {
  const struct rlimit limit = {bytes, bytes};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
}

// Points a standard descriptor at a file.
void redirect(int fd, const char* path) {
  int opened = ::open(path, fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
  if (opened < 0 || ::dup2(opened, fd) < 0) ::_exit(126);
  ::close(opened);
}

// Waits until the file exists and holds something (the run has begun to write it).
bool wait_for_data(const fs::path& path) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  std::error_code error;
  while (std::chrono::steady_clock::now() < deadline) {
    if (fs::exists(path, error) && fs::file_size(path, error) > 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

class MachineFaults : public ::testing::Test {
 protected:
  void write(const std::string& name, const std::string& text) {
    write_bytes(folder_.path() / name, text);
  }
  std::string read(const std::string& name) { return read_bytes(folder_.path() / name); }
  fs::path path(const std::string& name) const { return folder_.path() / name; }
  std::string full_name(const std::string& name) const { return drive_form(path(name)); }
  Outcome run(const ChildSetUp& set_up = nullptr) {
    return run_program(folder_.path(), {SYNTHOR_BINARY, "DEF.DEF"}, "", set_up);
  }

  TemporaryFolder folder_;
};

// With standard error (and output and input) closed, no file of the run takes the place of a
// standard stream: the data file holds only its data. (The run is long enough for standard
// error to be handed on while the file is open.)
TEST_F(MachineFaults, ClosedStandardStreamsTakeNoFileOfTheRun) {
  write("DEF.DEF", definition(database_a("300000")));
  const std::vector<std::vector<int>> closed = {{STDERR_FILENO},
                                                {STDOUT_FILENO, STDERR_FILENO},
                                                {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}};
  for (const std::vector<int>& fds : closed) {
    SCOPED_TRACE(fds.size());
    Outcome outcome = run([&fds] {
      for (int fd : fds) ::close(fd);
    });
    EXPECT_EQ(0, outcome.exit_code);
    std::string data = read("A.DAT");
    EXPECT_EQ(300000u, whole_records(data));
  }
}

// A standard stream that cannot be written ends the run with level 2, never 0; the message
// goes where a channel is left.
TEST_F(MachineFaults, AStandardStreamThatCannotBeWrittenEndsTheRunWithLevelTwo) {
  struct Case {
    const char* name;
    int fd;                  // the stream on /dev/full
    const char* error_file;  // the definition's @ERRORFILE, or none
    const char* message;     // expected in the error report
  };
  const Case cases[] = {
      {"output", STDOUT_FILENO, nullptr, "ERROR WRITING STANDARD OUTPUT"},
      {"error, with an error file", STDERR_FILENO, "RUN.ERR", "ERROR WRITING STANDARD ERROR"},
      {"error alone", STDERR_FILENO, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string def = "SYNTHOR VERSION 1.01\n";
    if (c.error_file != nullptr) def += std::string("@ERRORFILE, ") + c.error_file + "\n";
    write("DEF.DEF", def + "@PROCESS, SYNTAX\n");
    Outcome outcome = run([&c] { redirect(c.fd, "/dev/full"); });
    EXPECT_EQ(2, outcome.exit_code);
    std::string report = c.error_file != nullptr ? read(c.error_file) : outcome.err;
    if (c.message != nullptr) {
      EXPECT_TRUE(contains(report, "Error Occurred (level 2) Runtime")) << report;
      EXPECT_TRUE(contains(report, c.message)) << report;
      EXPECT_TRUE(contains(report, "Reason: No space left on device")) << report;
    }
    EXPECT_FALSE(contains(outcome.err, "No errors detected"));
  }
}

// A write that fails in mid-run (here at the file size limit, EFBIG, as on a full disk)
// leaves the file cut back to its last whole record.
TEST_F(MachineFaults, AFileThatOutgrowsItsLimitEndsWithItsLastWholeRecord) {
  write("DEF.DEF", definition("@ERRORFILE, RUN.ERR\n" + database_a("100000")));
  Outcome outcome = run([] { limit_file_size(300000); });
  EXPECT_EQ(2, outcome.exit_code) << outcome.err;
  std::string data = read("A.DAT");
  size_t records = whole_records(data);
  EXPECT_GT(records, 0u);
  EXPECT_LT(data.size(), 300000u);
  std::string report = read("RUN.ERR");
  EXPECT_TRUE(contains(report, "ERROR WRITING OUTPUT FILE: " + full_name("A.DAT"))) << report;
  EXPECT_TRUE(contains(report, "Reason: File too large")) << report;
  EXPECT_TRUE(
      contains(report, "Cut back to its last whole record: " + grouped(data.size()) + " bytes"))
      << report;
}

// QUIT takes a link at the output name, even one that leads nowhere, for an existing file;
// REPLACE replaces the link itself and leaves its target as it was.
TEST_F(MachineFaults, ALinkAtAnOutputNameIsNeverWrittenThrough) {
  fs::create_directory(path("elsewhere"));
  fs::create_symlink(path("elsewhere") / "x", path("A.DAT"));
  write("DEF.DEF", definition(database_a("2", "QUIT")));
  Outcome quit = run();
  EXPECT_EQ(2, quit.exit_code);
  EXPECT_TRUE(contains(quit.err, "Cannot create records because output file exists:"));
  EXPECT_FALSE(fs::exists(path("elsewhere") / "x"));
  EXPECT_TRUE(fs::is_symlink(path("A.DAT")));

  write("elsewhere/x", "kept\n");
  write("DEF.DEF", definition(database_a("2", "REPLACE")));
  Outcome replace = run();
  EXPECT_EQ(0, replace.exit_code) << replace.err;
  EXPECT_EQ("kept\n", read("elsewhere/x"));
  EXPECT_FALSE(fs::is_symlink(path("A.DAT")));
  EXPECT_EQ(2u, whole_records(read("A.DAT")));
}

// A named pipe at the output name is written as it is, with QUIT as with REPLACE: a loader
// can read the records as they are made.
TEST_F(MachineFaults, ANamedPipeAtTheOutputNameIsStreamedInto) {
  for (const char* action : {"QUIT", "REPLACE"}) {
    SCOPED_TRACE(action);
    ASSERT_EQ(0, ::mkfifo(path("A.DAT").c_str(), 0600));
    write("DEF.DEF", definition(database_a("5000", action)));
    RunningProgram program(folder_.path(), {SYNTHOR_BINARY, "DEF.DEF"});
    std::string streamed = read("A.DAT");  // until the run closes the pipe
    Outcome outcome = program.finish();
    EXPECT_EQ(0, outcome.exit_code) << outcome.err;
    EXPECT_EQ(5000u, whole_records(streamed));
    EXPECT_TRUE(fs::is_fifo(path("A.DAT")));
    fs::remove(path("A.DAT"));
  }
}

// A file that another process holds locked stops the run before it deletes or writes
// anything, also the files of the databases before it.
TEST_F(MachineFaults, AFileLockedByAnotherRunStopsTheRunBeforeAnythingIsWritten) {
  write("A.DAT", "old\n");
  int held = ::open(path("A.DAT").c_str(), O_RDONLY);
  ASSERT_EQ(0, ::flock(held, LOCK_EX | LOCK_NB));
  write("DEF.DEF", definition("@DATABASE, B, B.DAT, COMMA, REPLACE\n@FIELD KEY, K, 9, KEYCOUNT\n"
                              "@FIELD DATA, X, 100, 1, \"B\"\n@GENERATE, B, 2\n" +
                              database_a("2")));
  Outcome outcome = run();
  ::close(held);
  EXPECT_EQ(2, outcome.exit_code);
  EXPECT_TRUE(contains(outcome.err, "Cannot write to a file locked by another run:"));
  EXPECT_TRUE(contains(outcome.err, "\xB3 " + full_name("A.DAT") + " ")) << outcome.err;
  EXPECT_EQ("old\n", read("A.DAT"));
  EXPECT_FALSE(fs::exists(path("B.DAT")));
}

// Two runs at once: the second meets the first one's lock and stops; the file keeps only
// the first run's records, which end whole when a SIGTERM stops it.
TEST_F(MachineFaults, ASecondRunAtOnceLeavesTheFirstRunsFile) {
  write("DEF.DEF", definition(database_a("100000000")));
  auto limited = [] { limit_file_size(64 << 20); };
  RunningProgram first(folder_.path(), {SYNTHOR_BINARY, "DEF.DEF"}, "", limited);
  ASSERT_TRUE(wait_for_data(path("A.DAT")));
  struct stat before;
  ASSERT_EQ(0, ::stat(path("A.DAT").c_str(), &before));
  Outcome second = run(limited);
  ::kill(first.pid(), SIGTERM);
  Outcome outcome = first.finish();

  EXPECT_EQ(2, second.exit_code);
  EXPECT_TRUE(contains(second.err, "Cannot write to a file locked by another run:")) << second.err;
  struct stat after;
  ASSERT_EQ(0, ::stat(path("A.DAT").c_str(), &after));
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(2, outcome.exit_code);
  EXPECT_TRUE(contains(outcome.err, "Run interrupted by signal 15")) << outcome.err;
  EXPECT_GT(whole_records(read("A.DAT")), 0u);
}

// Ctrl-C in a long run stops it after the current record, with the report and level 2.
TEST_F(MachineFaults, AnInterruptStopsTheRunAfterAWholeRecord) {
  write("DEF.DEF", definition(database_a("100000000")));
  RunningProgram program(folder_.path(), {SYNTHOR_BINARY, "DEF.DEF"}, "",
                         [] { limit_file_size(64 << 20); });
  ASSERT_TRUE(wait_for_data(path("A.DAT")));
  ::kill(program.pid(), SIGINT);
  Outcome outcome = program.finish();
  EXPECT_EQ(2, outcome.exit_code);
  EXPECT_TRUE(contains(outcome.err, "Error Occurred (level 2) Runtime")) << outcome.err;
  EXPECT_TRUE(contains(outcome.err, "Run interrupted by signal 2")) << outcome.err;
  EXPECT_GT(whole_records(read("A.DAT")), 0u);
}

// A file the run writes is never read as an input, whatever name reaches it: a link to a
// report file is refused as an include, and a report is never written over a data file that
// a hard link names.
TEST_F(MachineFaults, LinksDoNotMakeAFileTheRunWritesAnInput) {
  fs::create_symlink("NEW.STS", path("LINK.DEF"));
  write("DEF.DEF", "SYNTHOR VERSION 1.01\n@STATUSFILE, new.sts\n@INCLUDE FILE, link.def\n");
  Outcome include = run();
  EXPECT_EQ(2, include.exit_code);
  EXPECT_TRUE(contains(include.err, "Cannot read an OUTPUT file: " + full_name("LINK.DEF")))
      << include.err;

  std::string table = "SYNTHOR VERSION 1.01\n@TABLE NAME, T\n@VALUE\nA\nB\n";
  write("T.TBL", table);
  fs::create_hard_link(path("T.TBL"), path("HARD.STS"));
  write("DEF.DEF",
        "SYNTHOR VERSION 1.01\n@STATUSFILE, hard.sts\n@TABLE FILE, t.tbl\n@PROCESS, SYNTAX\n");
  Outcome hard = run();
  EXPECT_EQ(2, hard.exit_code);
  EXPECT_TRUE(contains(hard.err, "Cannot write a report over a SYNTHOR data file:"));
  EXPECT_TRUE(contains(hard.err, "\xB3 " + full_name("HARD.STS") + " ")) << hard.err;
  EXPECT_EQ(table, read("T.TBL"));
}

}  // namespace
}  // namespace synthor::testing
