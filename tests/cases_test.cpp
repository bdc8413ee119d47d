// Every case of tests/cases/*.cases as one test. With SYNTHOR_UPDATE_CASES=1 the tests write
// what the program gave into the expected blocks instead (review the diff before committing):
//
//   SYNTHOR_UPDATE_CASES=1 build/synthor_tests --gtest_filter='Cases*'
//
// Rewriting reads and writes whole case files, so it needs one process that owns them: it is
// refused under CI (CI set), under CTest (which starts every case as its own process, often
// several at once) and while another process holds the lock on the case folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>

#include "case_file.h"
#include "case_runner.h"

namespace synthor::testing {
namespace {

struct CaseRef {
  std::string path;
  size_t index;
  std::string name;
};

void PrintTo(const CaseRef& ref, std::ostream* os) { *os << ref.path << ": " << ref.name; }

std::string test_name(const std::string& path, const std::string& name) {
  std::string stem = path.substr(path.rfind('/') + 1);
  stem = stem.substr(0, stem.rfind('.'));
  std::string out = stem + "_";
  for (char c : name) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return out;
}

std::vector<CaseRef> all_cases() {
  std::vector<CaseRef> refs;
  for (const std::string& path : case_files(SYNTHOR_CASES_DIR)) {
    CaseFile file = read_case_file(path);
    for (size_t i = 0; i < file.cases.size(); ++i) {
      refs.push_back(CaseRef{path, i, test_name(path, file.cases[i].name)});
    }
  }
  return refs;
}

bool update_wanted() { return std::getenv("SYNTHOR_UPDATE_CASES") != nullptr; }

// Why this process may not rewrite the case files, or nothing when it may. The lock on the
// case folder is taken at the first call and held until the process ends.
std::optional<std::string> update_refusal() {
  if (std::getenv("CI") != nullptr) {
    return std::string("SYNTHOR_UPDATE_CASES is refused under CI (CI is set)");
  }
  if (std::getenv("SYNTHOR_UNDER_CTEST") != nullptr) {
    return std::string(
        "SYNTHOR_UPDATE_CASES is refused under CTest, which runs each case as a process of its "
        "own; run: SYNTHOR_UPDATE_CASES=1 build/synthor_tests --gtest_filter='Cases*'");
  }
  int folder = ::open(SYNTHOR_CASES_DIR, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0 || ::flock(folder, LOCK_EX | LOCK_NB) != 0) {
    return std::string("SYNTHOR_UPDATE_CASES: another process is rewriting the case files");
  }
  return std::nullopt;
}

const std::optional<std::string>& refusal() {
  static const std::optional<std::string> reason = update_refusal();
  return reason;
}

// Counts what the rewriting changed and says so when the tests end.
class UpdateReport : public ::testing::Environment {
 public:
  void add(const std::string& path, int blocks) {
    blocks_ += blocks;
    if (blocks > 0) {
      ++cases_;
      files_.insert(path);
    }
  }
  void TearDown() override {
    if (!update_wanted() || refusal()) return;
    std::printf("SYNTHOR_UPDATE_CASES: rewrote %d expected blocks in %d cases of %zu files\n",
                blocks_, cases_, files_.size());
  }

 private:
  int blocks_ = 0;
  int cases_ = 0;
  std::set<std::string> files_;
};

// gtest owns the environment.
UpdateReport* const update_report =
    static_cast<UpdateReport*>(::testing::AddGlobalTestEnvironment(new UpdateReport));

class WholeProgram : public ::testing::TestWithParam<CaseRef> {};

TEST_P(WholeProgram, GivesExpectedConsoleFilesAndExitCode) {
  const CaseRef& ref = GetParam();
  CaseFile file = read_case_file(ref.path);
  Case& c = file.cases.at(ref.index);
  SCOPED_TRACE(ref.path + ":" + std::to_string(c.line) + ": " + c.name);
  CaseResult result = run_case(c);

  if (update_wanted()) {
    if (refusal()) FAIL() << *refusal();
    int changed = update_case(c, result);
    if (changed > 0) write_case_file(file);
    update_report->add(ref.path, changed);
    return;
  }
  bool compared_console = false;
  for (const Block& block : c.blocks) {
    if (block.kind == "stdout") {
      EXPECT_EQ(block.text(), actual_text(block, result)) << "standard output";
      compared_console = true;
    } else if (block.kind == "stderr" && block.argument == "contains") {
      EXPECT_EQ(block.text(), actual_text(block, result))
          << "lines of standard error; it was, collapsed:\n"
          << result.standard_error_collapsed;
    } else if (block.kind == "stderr") {
      EXPECT_EQ(block.text(), actual_text(block, result))
          << (block.argument == "collapsed" ? "standard error, collapsed" : "standard error");
    } else if (block.kind == "output") {
      EXPECT_EQ(block.text(), actual_text(block, result)) << block.argument;
    } else if (block.kind == "messages") {
      EXPECT_EQ(block.text(), actual_text(block, result)) << "error summary";
    } else if (block.kind == "events") {
      EXPECT_EQ(block.text(), actual_text(block, result)) << "file events";
    } else if (block.kind == "exit") {
      EXPECT_EQ(std::stoi(block.argument), result.exit_code) << "exit code";
    }
  }
  EXPECT_TRUE(compared_console) << "case has no expected standard output";
  EXPECT_NE(c.find("exit"), nullptr) << "case has no expected exit code";
}

INSTANTIATE_TEST_SUITE_P(Cases, WholeProgram, ::testing::ValuesIn(all_cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace synthor::testing
