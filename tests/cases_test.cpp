// Every case of tests/cases/*.cases as one test. With SYNTHOR_UPDATE_CASES=1 the tests write
// what the program gave into the expected blocks instead (review the diff before committing).
#include <gtest/gtest.h>

#include <cstdlib>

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

class WholeProgram : public ::testing::TestWithParam<CaseRef> {};

TEST_P(WholeProgram, GivesExpectedConsoleFilesAndExitCode) {
  const CaseRef& ref = GetParam();
  CaseFile file = read_case_file(ref.path);
  Case& c = file.cases.at(ref.index);
  SCOPED_TRACE(ref.path + ":" + std::to_string(c.line) + ": " + c.name);
  CaseResult result = run_case(c);

  if (std::getenv("SYNTHOR_UPDATE_CASES") != nullptr) {
    update_case(c, result);
    write_case_file(file);
    return;
  }
  bool compared_console = false;
  for (const Block& block : c.blocks) {
    if (block.kind == "stdout") {
      EXPECT_EQ(block.text(), result.standard_output) << "standard output";
      compared_console = true;
    } else if (block.kind == "stderr") {
      EXPECT_EQ(block.text(), result.standard_error) << "standard error";
    } else if (block.kind == "output") {
      EXPECT_EQ(block.text(), result.outputs.at(block.argument)) << block.argument;
    } else if (block.kind == "events") {
      EXPECT_EQ(block.text(), result.events) << "file events";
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
