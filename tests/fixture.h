#pragma once
// A context on the test host for unit tests of routines that may end the run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/driver.h"
#include "core/context.h"
#include "core/errors.h"
#include "core/run_ended.h"
#include "host/test_host.h"

namespace synthor::testing {

class SynthorTest : public ::testing::Test {
 protected:
  TestHost host;
  Synthor s{host};

  // Sets up the start-up state (macros, status types, data path) as a run does.
  void start() { start_up(s); }

  // Runs `action`; returns the exit code when it ended the run, or -1 when it returned.
  int ends(const std::function<void()>& action) {
    try {
      action();
    } catch (const RunEnded& ended) {
      return ended.exit_code;
    }
    return -1;
  }

  // The error rows in use.
  std::vector<std::string> rows() const {
    return std::vector<std::string>(s.errors.rows.begin(),
                                    s.errors.rows.begin() + used_error_rows(s));
  }
};

}  // namespace synthor::testing
