#pragma once
// What every fuzz target holds to: a run of SYNTHOR, whatever its input, ends with its report
// and an exit code of 0 to 3. A target aborts otherwise, so that libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/test_host.h"

namespace synthor::fuzz {

// A definition with one of each value list, for the targets that try field data
// specifications against it.
inline constexpr std::string_view kListsDefinition =
    "SYNTHOR VERSION 1.01\n"
    "@RANDOMSEED, 7\n"
    "@PROJECT, Fuzzing the field data types\n"
    "@MACRO, LIST, COLOURS\n"
    "@CHOICE, COLOURS, \"Red\"; \"Light Blue\"; GREEN\n"
    "@COUNT, ORDERNO, NUMBER, 1, 1, 999\n"
    "@COUNT, COLOURNO, LIST;COLOURS, 1\n"
    "@COUNTSET, CODE, 3;ORDERNO;N;Z;1 & \"-\" & 1;COLOURNO;N;S;1\n"
    "@TABLE FILE, NAMES.TBL\n";

inline constexpr std::string_view kNamesTable =
    "SYNTHOR VERSION 1.01\n"
    "@TABLE NAME, NAMES\n"
    "@VALUE\n"
    "\"Ann\"\n"
    "\"Bob\"\n"
    "CHARLES\n";

inline std::string_view as_text(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

[[noreturn]] inline void fail(const TestHost& host, const char* what, int exit_code) {
  std::fprintf(stderr, "\n*** %s (exit code %d); the run's standard error follows:\n", what,
               exit_code);
  const std::string& err = host.captured_error();
  std::fwrite(err.data(), 1, err.size(), stderr);
  std::fputc('\n', stderr);
  std::abort();
}

// A run that ended with `exit_code` wrote what every end of a run writes to the standard
// error stream: "No errors detected" last for 0; for 1 to 3 the error summary of that level
// (or, when an error file took it, the notice of it) and the bell last.
inline void check_run_ended(const TestHost& host, int exit_code) {
  const std::string& err = host.captured_error();
  if (exit_code == 0) {
    if (!err.ends_with("No errors detected\n")) fail(host, "a good run without its end", 0);
    return;
  }
  if (exit_code < 0 || exit_code > 3) fail(host, "an exit code out of range", exit_code);
  std::string title = "Error Occurred (level " + std::to_string(exit_code) + ")";
  if (err.find(title) == std::string::npos || !err.ends_with("\a")) {
    fail(host, "an error level without its summary", exit_code);
  }
}

}  // namespace synthor::fuzz
