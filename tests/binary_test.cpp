// The built program run as a subprocess in a temporary folder, so the real host is tested
// whole: drive-letter names, case-insensitive matching, "/" in names, the program path.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace synthor::testing {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exit_code = -1;
  std::string out;
  std::string err;
};

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// "/tmp/x" as the program names it: "C:\TMP\X".
std::string drive_form(const fs::path& path) {
  std::string out = "C:";
  for (char c : path.string()) {
    out += c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

class Binary : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "synthor-run-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = fs::canonical(pattern);
  }
  void TearDown() override { fs::remove_all(folder_); }

  void write(const std::string& name, const std::string& text) {
    fs::create_directories((folder_ / name).parent_path());
    std::ofstream(folder_ / name, std::ios::binary) << text;
  }

  // Runs the program with `args`; its standard input is `input` (empty: no input at all).
  // With `merged`, standard error goes to standard output's file.
  Outcome run(const std::vector<std::string>& args, const char* epoch = nullptr,
              const std::string& input = "", bool merged = false) {
    fs::path in = folder_ / ".stdin";
    fs::path out = folder_ / ".stdout";
    fs::path err = folder_ / ".stderr";
    std::ofstream(in, std::ios::binary) << input;
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(folder_.c_str()) != 0) ::_exit(127);
      if (!std::freopen(in.c_str(), "rb", stdin) || !std::freopen(out.c_str(), "wb", stdout) ||
          !std::freopen(err.c_str(), "wb", stderr)) {
        ::_exit(127);
      }
      if (merged && ::dup2(STDOUT_FILENO, STDERR_FILENO) < 0) ::_exit(127);
      ::setenv("TZ", "UTC", 1);
      ::unsetenv("DPATH");
      if (epoch != nullptr) {
        ::setenv("SOURCE_DATE_EPOCH", epoch, 1);
      } else {
        ::unsetenv("SOURCE_DATE_EPOCH");
      }
      std::vector<char*> argv = {const_cast<char*>(SYNTHOR_BINARY)};
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      ::execv(SYNTHOR_BINARY, argv.data());
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    Outcome outcome;
    outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = slurp(out);
    outcome.err = slurp(err);
    fs::remove(in);
    fs::remove(out);
    fs::remove(err);
    return outcome;
  }

  fs::path folder_;
};

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(Binary, FindsFilesWhateverTheCaseAndSlashes) {
  write("Defs/Main.def", "synthor version 1.01\n@include file, defs/COMMON.DEF\n@PROCESS,SYNTAX\n");
  write("Defs/common.def", "SYNTHOR VERSION 1.01\n");
  Outcome outcome = run({"defs/MAIN.DEF"});
  EXPECT_EQ(0, outcome.exit_code) << outcome.err;
  EXPECT_TRUE(ends_with(outcome.err, "No errors detected\n"));
  EXPECT_NE(outcome.out.find(drive_form(folder_ / "DEFS" / "MAIN.DEF")), std::string::npos);
  EXPECT_NE(outcome.out.find(drive_form(folder_ / "DEFS" / "COMMON.DEF")), std::string::npos);

  Outcome absolute = run({(folder_ / "defs" / "main.def").string()});
  EXPECT_EQ(0, absolute.exit_code) << absolute.err;
}

TEST_F(Binary, CreatesOutputFilesWithTheUpperCaseName) {
  write("def.def", "SYNTHOR VERSION 1.01\n@ERRORFILE, out/run.err\n@FOO\n");
  fs::create_directory(folder_ / "out");
  Outcome outcome = run({"def.def"}, "1767268800");
  EXPECT_EQ(1, outcome.exit_code);
  std::string name = drive_form(folder_ / "OUT" / "RUN.ERR");
  EXPECT_TRUE(ends_with(outcome.err, " \nError Occurred (level 1)  Load Definitions\n\n"
                                     "Error file is: " + name + "\n\a"));
  ASSERT_TRUE(fs::exists(folder_ / "out" / "RUN.ERR"));
  std::string report = slurp(folder_ / "out" / "RUN.ERR");
  EXPECT_NE(report.find("Created 2026.01.01 at 12:00:00"), std::string::npos);
  EXPECT_NE(report.find("Unknown file command: @FOO"), std::string::npos);
}

TEST_F(Binary, ProgramPathAndBasePathAreDriveNames) {
  write("def.def",
        "SYNTHOR VERSION 1.01\n@STATUSFILE, run.sts\n@ECHO, <PROGRAMNAME>|<PROGRAMPATH>|<BASEPATH>\n"
        "@PROCESS, SYNTAX\n");
  Outcome outcome = run({"def.def"});
  EXPECT_EQ(0, outcome.exit_code) << outcome.err;
  fs::path binary = fs::canonical(SYNTHOR_BINARY);
  std::string expected = "ECHO: " + drive_form(binary.filename()).substr(2) + "|" +
                         drive_form(binary.parent_path()) + "|" + drive_form(folder_) + "\n";
  EXPECT_NE(slurp(folder_ / "RUN.STS").find(expected), std::string::npos) << expected;
}

// The summary's lines go to both streams in turn; one file gets them in that order.
TEST_F(Binary, BothStreamsInOneFileKeepTheirOrder) {
  write("def.def", "SYNTHOR VERSION 1.01\n@PROCESS, SYNTAX\n");
  Outcome outcome = run({"def.def"}, nullptr, "", true);
  EXPECT_EQ(0, outcome.exit_code) << outcome.out;
  size_t title = outcome.out.find("Synthor - (version 1.01)");
  size_t report = outcome.out.find("File Use Report");
  size_t no_errors = outcome.out.find("No errors detected\n");
  size_t elapsed = outcome.out.find("Elapsed time: ");
  ASSERT_NE(elapsed, std::string::npos) << outcome.out;
  EXPECT_LT(title, report);
  EXPECT_LT(report, no_errors);
  EXPECT_LT(no_errors, elapsed);
}

TEST_F(Binary, OtherDriveLettersNameNothing) {
  write("def.def", "SYNTHOR VERSION 1.01\n@ERRORFILE, Q:\\RUN.ERR\n");
  Outcome outcome = run({"def.def"});
  EXPECT_EQ(2, outcome.exit_code);
  EXPECT_NE(outcome.err.find("Cannot open file for WRITE (w)"), std::string::npos);
}

TEST_F(Binary, ReadsCarriageReturnLineEnds) {
  write("def.def", "SYNTHOR VERSION 1.01\r\n@PROCESS,\r\n SYNTAX\r\n");
  Outcome outcome = run({"def.def"});
  EXPECT_EQ(0, outcome.exit_code) << outcome.err;
  EXPECT_NE(outcome.out.find("          3\xB3INPUT \xB3" "Closed"), std::string::npos);
}

TEST_F(Binary, TestModeReadsPipedInputLineByLine) {
  write("test.def", "SYNTHOR VERSION 1.01\n@PROCESS, TEST\n");
  // A CR LF line end, a line beyond the console's 255 characters, a last line without a line
  // end.
  std::string long_entry = "\"" + std::string(253, 'B') + "\"";
  Outcome outcome =
      run({"test.def"}, nullptr, "nosuch;1\r\n" + long_entry + "+nosuch;1\n=\n\"end\"");
  EXPECT_EQ(0, outcome.exit_code) << outcome.err;
  std::string box = "\n\xDA" + std::string(77, '\xC4') + "\xBF\n\xB3 " +
                    "Unknown FIELD data type: NOSUCH" + std::string(44, ' ') + " \xB3\n\xC0" +
                    std::string(77, '\xC4') + "\xD9\n";
  std::string value = std::string(80, 'B');
  std::string entry = "Entered: \"" + long_entry + "\"\n Result: \"" + long_entry + "\"\n";
  EXPECT_EQ(outcome.out.substr(0, outcome.out.rfind("Elapsed time: ")),
            "\n\n" + std::string(77, '-') + "\n" +
                "Test Configuration - Commands and results follow....\n" +
                "Entered: \"nosuch;1\"\n Result: \"NOSUCH;1\"\n" + box + "\f" +
                entry + "   Data: \"" + value + "\"\n\n" +
                entry + "   Data: \"" + value + "\"\n\n" +
                "Entered: \"\"end\"\"\n Result: \"\"end\"\"\n   Data: \"end\"\n\n");
  EXPECT_TRUE(ends_with(outcome.err, "\n\"end\"\n\nEnter FIELD TYPE:    5\nNo errors detected\n"));
}

// Progress lines that a newer one replaces within a tenth of a second are left out on every
// stream, so standard error in a file holds a few lines for a run of many records, not one
// for each record; the last state (the output closed) is there before the closing line.
TEST_F(Binary, StandardErrorInAFileLeavesOutReplacedProgressLines) {
  write("big.def",
        "SYNTHOR VERSION 1.01\n"
        "@DATABASE, T, T.DAT, FIXEDLENGTH, REPLACE\n"
        "@FIELD KEY, K, 7, KEYCOUNT\n"
        "@FIELD DATA, D, 100, 1, \"x\"\n"
        "@GENERATE, T, 500000\n");
  Outcome outcome = run({"big.def"});
  ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
  // One line a record would be 23 bytes a record, and 17 bytes more every 17th.
  EXPECT_LT(outcome.err.size(), 100000u);
  // The last state before the closing line: the output closed, its line blank.
  EXPECT_TRUE(ends_with(outcome.err, " " + std::string(75, ' ') + " \rNo errors detected\n"));
}

}  // namespace
}  // namespace synthor::testing
