// Every allocation of a run, one at a time, made to fail: whichever it is, the run ends with
// the out-of-memory report at level 2, and nothing is used after the failure left it behind
// (which the sanitizer build sees). This binary replaces the global operator new, so it is
// a program of its own, and it counts only while a run goes on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "app/driver.h"
#include "core/context.h"
#include "host/test_host.h"

namespace {

// The countdown of allocations to the one that fails, while a run is watched.
struct Watch {
  bool armed = false;
  uint64_t counted = 0;
  uint64_t fail_at = 0;  // 0: none fails
};
Watch watch;

void* allocate(std::size_t size, bool nothrow) {
  if (watch.armed && ++watch.counted == watch.fail_at) {
    if (nothrow) return nullptr;
    throw std::bad_alloc();
  }
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr && !nothrow) throw std::bad_alloc();
  return memory;
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size, false); }
void* operator new[](std::size_t size) { return allocate(size, false); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, true); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size, true);
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

namespace synthor::testing {
namespace {

struct Files {
  const char* name;
  std::string definition;
  std::vector<std::pair<std::string, std::string>> others;
  int exit_code;  // of the run when no allocation fails
};

// The exit code, standard error and error file of a run whose `fail_at`-th allocation fails
// (0: none), and how many allocations it made.
struct Result {
  int exit_code = -1;
  std::string err;
  uint64_t allocations = 0;
  bool whole_lines = true;  // every database's file ends with a whole line
};

Result run(const Files& files, uint64_t fail_at) {
  TestHost host;
  host.write_file("DEF.DEF", files.definition);
  for (const auto& [name, text] : files.others) host.write_file(name, text);
  std::vector<std::string> args = {"SYNTHOR", "DEF.DEF"};
  watch = Watch{true, 0, fail_at};
  int exit_code = run_synthor(host, args);
  Watch seen = watch;
  watch = Watch{};
  // The error summary is written to the error file when the run names one.
  std::string report = host.captured_error() + host.file_content("RUN.ERR").value_or("");
  bool whole_lines = true;
  for (const char* output : {"PARENT.DAT", "CHILD.CSV", "OTHER.SQL", "A.DAT"}) {
    std::string content = host.file_content(output).value_or("");
    if (!content.empty() && content.back() != '\n') whole_lines = false;
  }
  return Result{exit_code, report, seen.counted, whole_lines};
}

const Files kRuns[] = {
    {"a run of every kind of database, list and field",
     "SYNTHOR VERSION 1.01\n"
     "@RANDOMSEED, 5\n"
     "@STATUSFILE, RUN.STS\n"
     "@STATUS MESSAGE, SHOWALL, ALL\n"
     "@INCLUDE FILE, LISTS.DEF\n"
     "@DATABASE, PARENT, PARENT.DAT, COMMA, REPLACE\n"
     "@FIELD KEY, P_NO, 4, \"P\" + INTEGER;3;1;999;N;Z\n"
     "@FIELD DATA, COLOUR, 100, 8, CHOICE;;COLOURS;R\n"
     "@FIELD DATA, WHEN, 80, 10, DATETIME;YMD;D-1\n"
     "@DATABASE, CHILD, CHILD.CSV, CSV, REPLACE\n"
     "@FIELD KEY, C_NO, 5, KEYCOUNT\n"
     "@FIELD PF-KEY, PARENT, PARENT;P_NO, 1, 3, COLOUR;CHOICE;WARM\n"
     "@FIELD DATA, CODE, 100, 9, COUNTSET;9;CODE;I\n"
     "@FIELD DATA, NAME, 100, 12, TABLE;;NAMES\n"
     "@FIELD DATA, NOTE, 100, 6, TEXT;6;NAME;U, DO;NAME;DATA\n"
     "@DATABASE, OTHER, OTHER.SQL, SQL, REPLACE\n"
     "@FIELD KEY, O_NO, 2, KEYCOUNT\n"
     "@FIELD SF-KEY, PICK, PARENT;P_NO\n"
     "@FIELD DATA, N, 100, 3, COUNT;3;SEQ;N;Z;1\n"
     "@ORDER, OTHER, PICK;O_NO;N\n"
     "@GENERATE, PARENT, 6\n"
     "@GENERATE, OTHER, 3\n",
     {{"LISTS.DEF",
       "SYNTHOR VERSION 1.01\n"
       "@CHOICE, COLOURS, RED; \"Light Blue\"; GREEN\n"
       "@CHOICE, WARM, RED\n; GREEN\n"
       "@COUNT, SEQ, NUMBER, 1, 1, 99\n"
       "@COUNTSET, CODE, \"C-\" & 3;SEQ;N;Z;1\n"
       "@TABLE FILE, NAMES.TBL\n"
       "@MACRO, X, Y\n"},
      {"NAMES.TBL", "SYNTHOR VERSION 1.01\n@TABLE NAME, NAMES\n@VALUE\n\"Ann\"\nBOB\n"}},
     0},
    {"a definition with an error in it",
     "SYNTHOR VERSION 1.01\n"
     "@ERRORFILE, RUN.ERR\n"
     "@CHOICE, C, A; B\n"
     "@DATABASE, A, A.DAT, COMMA, REPLACE\n"
     "@FIELD KEY, K, 3, CHOICE;;NOSUCH\n",
     {},
     1},
};

// The allocations that make the context of a run, before which nothing can be reported.
uint64_t context_allocations() {
  TestHost host;
  watch = Watch{true, 0, 0};
  { Synthor s(host); }
  uint64_t counted = watch.counted;
  watch = Watch{};
  return counted;
}

std::string tail(const std::string& text) {
  return text.size() > 3000 ? text.substr(text.size() - 3000) : text;
}

constexpr uint64_t kShards = 8;

// Shard k tries the allocations k + 1, k + 1 + kShards, ...: every one up to a few
// thousand, of a longer run a spread of them.
class AllocationFailure : public ::testing::TestWithParam<uint64_t> {};

TEST_P(AllocationFailure, EndsWithTheOutOfMemoryReport) {
  uint64_t context = context_allocations();
  for (const Files& files : kRuns) {
    SCOPED_TRACE(files.name);
    // The first run also makes what the program makes once (texts kept for later runs).
    run(files, 0);
    Result whole = run(files, 0);
    ASSERT_EQ(files.exit_code, whole.exit_code) << tail(whole.err);
    ASSERT_GT(whole.allocations, context + 100);
    uint64_t step = kShards * (whole.allocations > 4000 ? whole.allocations / 4000 : 1);
    for (uint64_t at = GetParam() + 1; at <= whole.allocations; at += step) {
      SCOPED_TRACE("allocation " + std::to_string(at) + " of " +
                   std::to_string(whole.allocations));
      Result failed = run(files, at);
      ASSERT_EQ(2, failed.exit_code) << tail(failed.err);
      // Without a context the run can only give its exit code.
      if (at <= context) continue;
      ASSERT_NE(std::string::npos, failed.err.find("Error Occurred (level 2) Runtime"))
          << tail(failed.err);
      ASSERT_NE(std::string::npos, failed.err.find("O U T   O F   M E M O R Y")) << tail(failed.err);
      ASSERT_NE(std::string::npos, failed.err.find("\a")) << tail(failed.err);
      ASSERT_TRUE(failed.whole_lines);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, AllocationFailure, ::testing::Range<uint64_t>(0, kShards));

}  // namespace
}  // namespace synthor::testing
