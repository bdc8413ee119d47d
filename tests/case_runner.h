#pragma once
// Runs one whole-program case in-process on the test host.
#include <map>
#include <string>

#include "case_file.h"

namespace synthor::testing {

struct CaseResult {
  std::string standard_output;  // rendered
  std::string standard_error;   // rendered
  std::string standard_error_collapsed;  // rendered, overwritten runs removed
  std::string messages;  // the error summary on standard error: title and rows, rendered
  std::map<std::string, std::string> outputs;  // rendered content by the names asked for
  std::string events;
  int exit_code = 0;
};

CaseResult run_case(const Case& c);
// The text that a block of expected results is compared with.
std::string actual_text(const Block& block, const CaseResult& result);
// Writes what the run gave into the case's expected blocks; returns how many expected blocks
// it changed or added.
int update_case(Case& c, const CaseResult& result);

}  // namespace synthor::testing
