// The shop example made in shards by the built program: shard 1 of 1 writes the bytes of the
// ordinary run; four separate processes write the files that SYNTHOR_SHARDS=4 writes, in
// every output type; the union of the shards holds every customer once; an interrupt stops
// every shard after a whole record.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "subprocess.h"

namespace synthor::testing {
namespace {

namespace fs = std::filesystem;

struct OutputType {
  const char* name;
  const char* extension;
};
constexpr OutputType kTypes[] = {
    {"COMMA", "DAT"}, {"FIXEDLENGTH", "FIX"}, {"CSV", "CSV"}, {"SQL", "SQL"}};

// The example in `folder`, its customers scaled, written in one output type by RUN.DEF.
void write_shop(const fs::path& folder, const OutputType& type, int customers) {
  fs::path examples = fs::path(SYNTHOR_EXAMPLES_DIR) / "shop";
  std::string schema = read_bytes(examples / "schema.def");
  std::string generate = "@GENERATE, CUSTOMER, 40";
  schema.replace(schema.find(generate), generate.size(),
                 "@GENERATE, CUSTOMER, " + std::to_string(customers));
  write_bytes(folder / "schema.def", schema);
  fs::copy_file(examples / "cities.tbl", folder / "cities.tbl");
  write_bytes(folder / "RUN.DEF", std::string("SYNTHOR VERSION 1.01\n@MACRO, OUTPUT, ") +
                                      type.name + "\n@MACRO, EXT, " + type.extension +
                                      "\n@INCLUDE FILE, schema.def\n");
}

// Runs RUN.DEF in the folder with one environment variable set (none for an empty name).
Outcome run_with(const fs::path& folder, const std::string& name, const std::string& value) {
  return run_program(folder, {SYNTHOR_BINARY, "RUN.DEF"}, "", [name, value] {
    ::unsetenv("SYNTHOR_SHARD");
    ::unsetenv("SYNTHOR_SHARDS");
    if (!name.empty()) ::setenv(name.c_str(), value.c_str(), 1);
    ::setenv("SOURCE_DATE_EPOCH", "1767268800", 1);
  });
}

// The files the runs wrote: name and content, the definition's own files left out.
std::map<std::string, std::string> written(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (name == "schema.def" || name == "cities.tbl" || name == "RUN.DEF") continue;
    files[name] = read_bytes(entry.path());
  }
  return files;
}

// The number N of "N Records Created" in a run's standard output.
long records_created(const std::string& out) {
  size_t at = out.find(" Records Created");
  if (at == std::string::npos) return -1;
  size_t start = out.rfind('\n', at) + 1;
  std::string digits;
  for (char c : out.substr(start, at - start)) {
    if (c != ',') digits += c;
  }
  return std::stol(digits);
}

class ShardRuns : public ::testing::TestWithParam<OutputType> {};

TEST_P(ShardRuns, TheOnlyShardIsTheOrdinaryRun) {
  TemporaryFolder ordinary, shard;
  write_shop(ordinary.path(), GetParam(), 400);
  write_shop(shard.path(), GetParam(), 400);
  Outcome plain = run_with(ordinary.path(), "", "");
  ASSERT_EQ(0, plain.exit_code) << plain.err;
  Outcome one = run_with(shard.path(), "SYNTHOR_SHARD", "1/1");
  ASSERT_EQ(0, one.exit_code) << one.err;
  std::map<std::string, std::string> renamed;
  for (const auto& [name, content] : written(shard.path())) {
    std::string plain_name = name;
    size_t mark = plain_name.find("-1.");
    ASSERT_NE(std::string::npos, mark) << name;
    plain_name.erase(mark, 2);
    renamed[plain_name] = content;
  }
  EXPECT_EQ(renamed, written(ordinary.path()));
  EXPECT_EQ(records_created(one.out), records_created(plain.out));
}

TEST_P(ShardRuns, FourProcessesWriteWhatFourWorkersWrite) {
  TemporaryFolder apart, together;
  write_shop(apart.path(), GetParam(), 2000);
  write_shop(together.path(), GetParam(), 2000);
  long created = 0;
  for (int k = 1; k <= 4; ++k) {
    Outcome shard = run_with(apart.path(), "SYNTHOR_SHARD", std::to_string(k) + "/4");
    ASSERT_EQ(0, shard.exit_code) << shard.err;
    created += records_created(shard.out);
  }
  Outcome all = run_with(together.path(), "SYNTHOR_SHARDS", "4");
  ASSERT_EQ(0, all.exit_code) << all.err;
  std::map<std::string, std::string> files = written(together.path());
  EXPECT_EQ(files, written(apart.path()));
  // Four shards of four databases (a CSV run has a schema file beside each).
  EXPECT_EQ(files.size(), std::string(GetParam().name) == "CSV" ? 32u : 16u);
  EXPECT_EQ(records_created(all.out), created);
  EXPECT_GT(created, 20000);
  // The statistics are the sums: every customer of the run.
  EXPECT_NE(std::string::npos, all.out.find("Database : CUSTOMER\n  Records: 2,000\n")) << all.out;
}

INSTANTIATE_TEST_SUITE_P(OutputTypes, ShardRuns, ::testing::ValuesIn(kTypes),
                         [](const auto& info) { return std::string(info.param.name); });

// The customers of the four shards' COMMA files are 1 to N, each once.
TEST(ShardUnion, HoldsEveryCustomerOnce) {
  TemporaryFolder folder;
  write_shop(folder.path(), kTypes[0], 1000);
  Outcome all = run_with(folder.path(), "SYNTHOR_SHARDS", "4");
  ASSERT_EQ(0, all.exit_code) << all.err;
  std::multiset<long> keys;
  for (int k = 1; k <= 4; ++k) {
    std::string content = read_bytes(folder.path() / ("CUSTOMER-" + std::to_string(k) + ".DAT"));
    size_t at = 0;
    for (int line = 0; (at = content.find('\n', at)) != std::string::npos; ++line) {
      ++at;
      if (line < 4 || at >= content.size()) continue;  // the title block
      keys.insert(std::stol(content.substr(at + 1)));
    }
  }
  ASSERT_EQ(keys.size(), 1000u);
  long expected = 1;
  for (long key : keys) EXPECT_EQ(key, expected++);
}

// Ctrl-C reaches the process that runs the shards, which passes it on once: every shard
// stops after a whole record, and the run ends with level 2 and the interrupt's report.
TEST(ShardInterrupts, StopEveryShardAfterAWholeRecord) {
  TemporaryFolder folder;
  write_shop(folder.path(), kTypes[0], 900000);
  RunningProgram program(folder.path(), {SYNTHOR_BINARY, "RUN.DEF"}, "", [] {
    ::setenv("SYNTHOR_SHARDS", "4", 1);
  });
  fs::path first = folder.path() / "LINES-4.DAT";
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::error_code error;
  while (std::chrono::steady_clock::now() < deadline &&
         !(fs::exists(first, error) && fs::file_size(first, error) > (1 << 20))) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::kill(program.pid(), SIGINT);
  Outcome outcome = program.finish();
  EXPECT_EQ(2, outcome.exit_code);
  EXPECT_NE(std::string::npos, outcome.err.find("Run interrupted by signal 2")) << outcome.err;
  EXPECT_EQ(std::string::npos, outcome.err.find("Shard:")) << outcome.err;
  for (const auto& [name, content] : written(folder.path())) {
    ASSERT_FALSE(content.empty()) << name;
    EXPECT_EQ('\n', content.back()) << name;
    // A shard stopped before its first record reached the file leaves the title block alone,
    // which ends with an empty line; it holds no record line.
    if (content.size() >= 2 && content[content.size() - 2] == '\n') {
      EXPECT_EQ(std::string::npos, content.find("\n\"")) << name;
      continue;
    }
    // A record line of the COMMA type begins and ends with a double quote.
    size_t last = content.rfind('\n', content.size() - 2);
    EXPECT_EQ('"', content[last + 1]) << name;
    EXPECT_EQ('"', content[content.size() - 2]) << name;
  }
}

}  // namespace
}  // namespace synthor::testing
