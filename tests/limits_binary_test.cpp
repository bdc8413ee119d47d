// The built program on a machine with little to spare: a limit on the memory it may map and
// on its stack, and definitions that push against them. Whatever the definition asks for,
// the run ends with its report and an exit code, never a crash.
#include <gtest/gtest.h>

#include <string>

#include "subprocess.h"

namespace synthor::testing {
namespace {

namespace fs = std::filesystem;

// The address and undefined-behaviour sanitizers map far more than any limit here allows and
// need stacks of their own, so the limits hold only for a build without them.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLimitsApply = false;
#else
constexpr bool kLimitsApply = true;
#endif

constexpr uint64_t kMiB = 1024 * 1024;

class Limits : public ::testing::Test {
 protected:
  void write(const std::string& name, const std::string& text) {
    write_bytes(folder_.path() / name, text);
  }
  std::string read(const std::string& name) { return read_bytes(folder_.path() / name); }
  Outcome run(const std::string& definition, const testing::Limits& limits) {
    write("DEF.DEF", definition);
    return run_program(folder_.path(), {SYNTHOR_BINARY, "DEF.DEF"}, "", within(limits));
  }

  TemporaryFolder folder_;
};

bool holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The end of a long report, for a failure message.
std::string tail(const std::string& text) {
  return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A chain of databases, each the child of the one before: one record of D0, one child record
// of every other database under its parent's record.
std::string chain_definition(int databases, const std::string& process) {
  std::string text = "SYNTHOR VERSION 1.01\n@PROCESS, " + process + "\n";
  for (int i = 0; i < databases; ++i) {
    std::string name = "D" + std::to_string(i);
    text += "@DATABASE, " + name + ", " + name + ".DAT, COMMA, REPLACE\n";
    text += "@FIELD KEY, K, 6, KEYCOUNT\n";
    if (i == 0) {
      text += "@FIELD DATA, X, 100, 1, \"X\"\n";
    } else {
      text += "@FIELD PF-KEY, P, D" + std::to_string(i - 1) + ";K, 1, 1, 100\n";
    }
  }
  return text + "@GENERATE, D0, 1\n";
}

// A counter part of a set gives at most 255 characters, whatever its size: a set of the widest
// part is made in a few bytes, and a COUNT element of that size is refused by its field
// without being built first.
TEST_F(Limits, CounterElementsOfTheWidestSizeAreNotBuiltWide) {
  if (!kLimitsApply) GTEST_SKIP() << "sanitizer build";
  testing::Limits memory{512 * kMiB, 0};
  Outcome set = run(
      "SYNTHOR VERSION 1.01\n"
      "@COUNT, C, NUMBER, 1, 1, 99\n"
      "@COUNTSET, S, \"N-\" & 2147483647;C;N;Z;1\n"
      "@DATABASE, A, A.DAT, COMMA, REPLACE\n"
      "@FIELD KEY, K, 3, KEYCOUNT\n"
      "@FIELD DATA, V, 100, 12, COUNTSET;12;S;I\n"
      "@GENERATE, A, 3\n",
      memory);
  EXPECT_EQ(0, set.exit_code) << set.err;
  // The counter's digits lie beyond the 255 zeros that fill the part.
  EXPECT_TRUE(ends_with(read("A.DAT"),
                        "\n\"1\",\"N-0000000000\"\n\"2\",\"N-0000000000\"\n"
                        "\"3\",\"N-0000000000\"\n"))
      << read("A.DAT");

  Outcome count = run(
      "SYNTHOR VERSION 1.01\n"
      "@COUNT, C, NUMBER, 1, 1, 99\n"
      "@DATABASE, A, A.DAT, COMMA, REPLACE\n"
      "@FIELD KEY, K, 3, KEYCOUNT\n"
      "@FIELD DATA, V, 100, 10, COUNT;2147483647;C;N;Z;1\n"
      "@GENERATE, A, 3\n",
      memory);
  EXPECT_EQ(1, count.exit_code) << count.err;
  EXPECT_TRUE(holds(count.err, "Total data type sizes (2147483647) are greater than field size (10)"))
      << count.err;
}

// The key index of a database is made at once for its records only up to a bound: a run that
// asks for 2^31 random keys from a key space of two values ends when the keys run out, with
// no memory held for the records it never made.
TEST_F(Limits, AnIndexForManyKeysIsNotMadeBeforeTheKeysCome) {
  if (!kLimitsApply) GTEST_SKIP() << "sanitizer build";
  Outcome outcome = run(
      "SYNTHOR VERSION 1.01\n"
      "@CHOICE, C, A; B\n"
      "@DATABASE, A, A.DAT, COMMA, REPLACE\n"
      "@FIELD KEY, K, 1, CHOICE;;C;R\n"
      "@FIELD DATA, X, 100, 1, \"X\"\n"
      "@DATABASE, B, B.DAT, COMMA, REPLACE\n"
      "@FIELD KEY, K, 1, CHOICE;;C;R\n"
      "@FIELD DATA, X, 100, 1, \"X\"\n"
      "@GENERATE, A, 2147483647\n"
      "@GENERATE, B, 2147483647\n",
      testing::Limits{256 * kMiB, 0});
  EXPECT_EQ(2, outcome.exit_code) << tail(outcome.err);
  EXPECT_TRUE(holds(outcome.err, "Exceeded UNIQUE KEY re-try count of 32000")) << tail(outcome.err);
  EXPECT_FALSE(holds(outcome.err, "O U T   O F   M E M O R Y")) << tail(outcome.err);
}

// Each output file takes a write buffer of 256 KiB: 1,800 of them do not fit into 200 MB, and
// the allocation that fails is one that no record kind names.
TEST_F(Limits, MemoryRunningOutAnywhereEndsWithTheOutOfMemoryReport) {
  if (!kLimitsApply) GTEST_SKIP() << "sanitizer build";
  std::string definition = "SYNTHOR VERSION 1.01\n";
  for (int i = 0; i < 1800; ++i) {
    std::string name = "D" + std::to_string(i);
    definition += "@DATABASE, " + name + ", " + name + ".DAT, COMMA, REPLACE\n" +
                  "@FIELD KEY, K, 3, KEYCOUNT\n@FIELD DATA, X, 100, 1, \"X\"\n" +
                  "@GENERATE, " + name + ", 2\n";
  }
  Outcome outcome = run(definition, testing::Limits{200000 * 1024ull, 0});
  ASSERT_EQ(2, outcome.exit_code) << tail(outcome.err);
  EXPECT_TRUE(holds(outcome.err, "Error Occurred (level 2) Runtime"));
  EXPECT_TRUE(holds(outcome.err, "O U T   O F   M E M O R Y"));
  EXPECT_TRUE(holds(outcome.err, "Tried to allocate MEMORY (size not known)"));
  EXPECT_TRUE(ends_with(outcome.err, "\a"));
  // The files written before memory ran out end with whole lines.
  std::string first = read("D0.DAT");
  ASSERT_FALSE(first.empty());
  EXPECT_EQ('\n', first.back());
}

// A chain of 100,000 databases is ordered and listed in one pass over them, and a chain of
// 1,000 is made on a stack of 64 KiB: neither goes deeper into the stack with each level.
TEST_F(Limits, LongChainsOfChildDatabasesAreOrderedAndMade) {
  Outcome ordered = run(chain_definition(100000, "SYNTAX"), testing::Limits{0, 8 * kMiB});
  EXPECT_EQ(0, ordered.exit_code) << tail(ordered.err);
  EXPECT_TRUE(ends_with(ordered.err, "No errors detected\n"));

  if (!kLimitsApply) return;
  Outcome made = run(chain_definition(1000, "RUN"), testing::Limits{0, 64 * 1024});
  ASSERT_EQ(0, made.exit_code) << tail(made.err);
  EXPECT_TRUE(holds(made.out, "1,000 Records Created"));
  for (const char* name : {"D0.DAT", "D1.DAT", "D500.DAT", "D999.DAT"}) {
    std::string records = read(name);
    std::string expected = std::string(name) == "D0.DAT" ? "\n\"1\",\"X\"\n" : "\n\"1\",\"1\"\n";
    EXPECT_TRUE(ends_with(records, expected)) << name << ": " << records;
  }
}

}  // namespace
}  // namespace synthor::testing
